/*
 * Ties a project field's control, an editable QComboBox or a QLineEdit, to text setting, change
 * notification, the CP932 guard and conversion of its text into the field's CP932 bytes.
 * FieldWidgets keeps, per field, the control and a callback that reveals it.
 */
#include "gui/controls/FieldWidgets.h"

#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace bw::gui {

void FieldWidgets::add(ProjectField field, QWidget* control, std::function<void()> reveal) {
    entries_[field] = {control, std::move(reveal)};
}

void FieldWidgets::reveal(ProjectField field) const {
    // A field with no stored reveal callback is ignored.
    if (const Entry& e = entries_[field]; e.reveal) e.reveal();
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);
    else
        qobject_cast<QLineEdit*>(control)->setText(text);
}

void OnControlTextChanged(QWidget* control, QObject* context, std::function<void(const QString&)> changed) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        QObject::connect(combo, &QComboBox::editTextChanged, context, std::move(changed));
    else
        QObject::connect(qobject_cast<QLineEdit*>(control), &QLineEdit::textChanged, context,
                         std::move(changed));
}

void GuardField(Cp932InputGuard& guard, ProjectField field, QWidget* control) {
    // The guard's limit is the field's own byte limit from kProjectFields, not the single-line
    // default.
    const int maxBytes = static_cast<int>(kProjectFields[field].maxBytes);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        guard.attach(combo, maxBytes);
    else
        guard.attach(qobject_cast<QLineEdit*>(control), maxBytes);
}

bool TakeFieldText(std::string& field, const QString& text) {
    // The guard keeps characters without a CP932 code out of the fields.
    const std::optional<std::string> bytes = ToCp932(text);
    // False both when the text has no CP932 form and when the bytes equal the stored value; in
    // either case field is left unchanged, so true means it really changed.
    if (!bytes || *bytes == field) return false;
    field = *bytes;
    return true;
}

} // namespace bw::gui
