#include "monitor/forms/add.h"

namespace monitor {

TfrmAdd::TfrmAdd(TfrmMain& main) : m_main(main) {}
void TfrmAdd::btnAddClick() {}
void TfrmAdd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}
void TfrmAdd::ReadLists() {}
bool TfrmAdd::WriteList() {
    return false;
}

}  // namespace monitor
