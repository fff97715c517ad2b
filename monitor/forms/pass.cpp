#include "monitor/forms/pass.h"

namespace monitor {

TfrmPass::TfrmPass(TfrmMain& main, const QByteArray&) : m_main(main) {}
void TfrmPass::btnUseClick() {}
void TfrmPass::btnDiscardClick() {}
void TfrmPass::btnCloseClick() {}
void TfrmPass::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}

}  // namespace monitor
