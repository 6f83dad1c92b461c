#include "gui/controls/KeyboardReach.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

namespace bw::gui {

void GiveButtonKey(QAbstractButton* button, const QKeySequence& key) {
    button->setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it was, as before
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), key.toString(QKeySequence::NativeText)));
}

void SelectCurrentRow(QAbstractItemView* view) {
    // Tab makes the first row current without selecting it (QAbstractItemView::focusInEvent);
    // whatever makes a row current, the row marked is the row the list acts on.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view](const QModelIndex& current) {
                         QItemSelectionModel* selection = view->selectionModel();
                         if (current.isValid() && !selection->isSelected(current))
                             selection->select(current, QItemSelectionModel::ClearAndSelect);
                     });
}

void DrawRowFocus(QPainter* painter, const QStyleOptionViewItem& option) {
    if (!option.state.testFlag(QStyle::State_HasFocus)) return;
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(option);
    frame.rect = option.rect.adjusted(0, 0, -1, -1);
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    frame.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
}

} // namespace bw::gui
