#include "monitor/forms/user.h"

namespace monitor {

TfrmUser::TfrmUser(TfrmMain& main) : m_main(main) {}
void TfrmUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}

}  // namespace monitor
