#pragma once
// The teal report lists of Vantor's windows: teal background, white text, whole-row selection
// that stays visible without the focus, and grid lines that can be switched.

#include <QByteArrayView>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

namespace monitor {

// Teal background and white text in every state; the selection stays visible when the list
// loses the focus.
void SetTealLook(QWidget& list);

// A report-style list with the mouse events the windows react to: the press after the row under
// the pointer is selected (telling whether it fell on a row or on the empty area below them),
// the left-button click, and the double click.
class ReportList final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(Qt::MouseButton, bool onRow)> onMouseDown;
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A read-only, unsortable teal list with these column captions and widths, grid lines on.
ReportList* MakeReportList(QWidget* parent, const char* name, const QStringList& captions,
                           const QList<int>& widthsPx);

// Switches the cell borders of any teal list (the report lists and the dialogs' server lists).
void SetGridLines(QTreeWidget& list, bool on);

// Sets the columns of a row from the left to texts of a server (or stored from one), shown by
// the one rule for server texts (monitor/query/server_text.h).
void SetItemTexts(QTreeWidgetItem& item, std::initializer_list<QByteArrayView> texts);

}  // namespace monitor
