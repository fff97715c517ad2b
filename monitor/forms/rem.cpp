#include "monitor/forms/rem.h"

namespace monitor {

TfrmRem::TfrmRem(TfrmMain& main) : m_main(main) {}
void TfrmRem::btnRemoveClick() {}
void TfrmRem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}
void TfrmRem::ReadLists() {}

}  // namespace monitor
