// kv-gamesim: game servers speaking the status query protocol on 127.0.0.1.
int main() { return 0; }
