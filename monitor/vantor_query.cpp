// vantor-query: the monitor's query cycle, headless.
int main() { return 0; }
