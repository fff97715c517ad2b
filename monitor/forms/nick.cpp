#include "monitor/forms/nick.h"

namespace monitor {

TfrmNick::TfrmNick(TfrmMain& main) : m_main(main) {}
void TfrmNick::btnAddClick() {}
void TfrmNick::btnRemoveClick() {}
void TfrmNick::btnSelectClick() {}
void TfrmNick::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}
void TfrmNick::ShowNames() {}
void TfrmNick::ShowFirstName() {}
void TfrmNick::WriteList() {}

}  // namespace monitor
