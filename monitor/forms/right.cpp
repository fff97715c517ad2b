#include "monitor/forms/right.h"

namespace monitor {

TfrmRight::TfrmRight(TfrmMain& main) : m_main(main) {}
void TfrmRight::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}

}  // namespace monitor
