#include "monitor/forms/about.h"

namespace monitor {

TfrmAbout::TfrmAbout(TfrmMain& main) : m_main(main) {}
void TfrmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
}

}  // namespace monitor
