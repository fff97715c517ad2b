#include "monitor/forms/team.h"

namespace monitor {

TfrmTeam::TfrmTeam(TfrmMain& main) : m_main(main) {}
void TfrmTeam::SetRowToSelect(int row) {
    m_rowToSelect = row;
}
void TfrmTeam::btnSelectClick() {}
void TfrmTeam::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}

}  // namespace monitor
