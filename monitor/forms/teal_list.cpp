#include "monitor/forms/teal_list.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>

#include "monitor/query/server_text.h"

namespace monitor {

namespace {

const QColor kListBackground(0, 128, 128);
const QColor kListText(Qt::white);
const QColor kGridLine(96, 168, 168);
const char* const kGridProperty = "gridLines";

// Draws the cell borders when the list's grid lines are on.
class GridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QWidget* view = option.widget;
        if (view == nullptr || !view->property(kGridProperty).toBool()) {
            return;
        }
        painter->save();
        painter->setPen(kGridLine);
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

}  // namespace

void SetTealLook(QWidget& list) {
    QPalette palette = list.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, kListBackground);
        palette.setColor(group, QPalette::AlternateBase, kListBackground);
        palette.setColor(group, QPalette::Text, kListText);
    }
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list.setPalette(palette);
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (onMouseDown) {
        onMouseDown(event->button(), itemAt(event->position().toPoint()) != nullptr);
    }
}

void ReportList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onClick) {
        onClick();
    }
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (onDoubleClick) {
        onDoubleClick();
    }
}

ReportList* MakeReportList(QWidget* parent, const char* name, const QStringList& captions,
                           const QList<int>& widthsPx) {
    auto* list = new ReportList(parent);
    list->setObjectName(name);
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    SetGridLines(*list, true);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    for (int column = 0; column < widthsPx.size(); ++column) {
        list->header()->resizeSection(column, widthsPx[column]);
    }
    SetTealLook(*list);
    return list;
}

void SetGridLines(QTreeWidget& list, bool on) {
    if (dynamic_cast<GridDelegate*>(list.itemDelegate()) == nullptr) {
        list.setItemDelegate(new GridDelegate(&list));
    }
    list.setProperty(kGridProperty, on);
    list.viewport()->update();
}

void SetItemTexts(QTreeWidgetItem& item, std::initializer_list<QByteArrayView> texts) {
    int column = 0;
    for (const QByteArrayView text : texts) {
        item.setText(column++, ShownServerText(text));
    }
}

}  // namespace monitor
