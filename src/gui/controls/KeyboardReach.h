#pragma once
// What makes a control reachable without the mouse: a flat button in the tab order with a
// key of its own, and a list whose first focus shows (and selects) the row it is on.

#include <QKeySequence>

class QAbstractButton;
class QAbstractItemView;
class QPainter;
class QStyleOptionViewItem;

namespace bw::gui {

/// Puts button into the tab order and gives it key, which its tooltip names; its caption
/// stays as it is.
void GiveButtonKey(QAbstractButton* button, const QKeySequence& key);

/// The current row of view is always a selected one: a list that gets the focus by Tab makes
/// its first row current, and that row is then the one selected (and shown by the page that
/// follows the list), so that the first Down goes on to the second.
void SelectCurrentRow(QAbstractItemView* view);

/// Draws the focus frame around a row the view marks as having the focus (its current row
/// while the view has the focus), for delegates that paint their rows themselves.
void DrawRowFocus(QPainter* painter, const QStyleOptionViewItem& option);

} // namespace bw::gui
