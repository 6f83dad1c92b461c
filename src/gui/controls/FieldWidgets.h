#pragma once
// The control that edits each typed field of the record (a line edit or an editable combo
// box), registered by each page where it creates the control: the check's list finds a
// field's control here, and a page binds and loads its fields through it.

#include "project/readme_project.h"

#include <QString>

#include <functional>
#include <string>

class QObject;
class QWidget;

namespace bw::gui {

class Cp932InputGuard;

class FieldWidgets {
  public:
    /// Registers the control of field; reveal brings it into view within its page (its
    /// section shown, its panel opened), for a control that is not always visible there.
    void add(ProjectField field, QWidget* control, std::function<void()> reveal = {});
    /// The control of field, or nullptr while its page is not built.
    QWidget* control(ProjectField field) const { return entries_[field].control; }
    /// Brings the control of field into view within its page.
    void reveal(ProjectField field) const;

  private:
    struct Entry {
        QWidget* control = nullptr;
        std::function<void()> reveal;
    };
    ProjectFieldArray<Entry> entries_;
};

/// Shows text in a field's control.
void SetControlText(QWidget* control, const QString& text);
/// Calls changed with the control's text whenever it changes, typed or set.
void OnControlTextChanged(QWidget* control, QObject* context, std::function<void(const QString&)> changed);
/// Attaches a field's control to the guard with the field's byte limit.
void GuardField(Cp932InputGuard& guard, ProjectField field, QWidget* control);

/// A field's new text: the record's field takes its CP932 bytes. False when nothing changed
/// (the same bytes, or text the guard would have kept out).
bool TakeFieldText(std::string& field, const QString& text);

} // namespace bw::gui
