/*
 * Implements small input aids for line edits: a filter of keys and input-method commits that lets
 * only digits and Backspace through, focus handling for the home page and contact fields, window
 * centring and editable offer boxes. InstallDigitKeyFilter turns input-method input off for the
 * edit and installs a DigitKeyEventFilter parented to it, which asks DigitKeyFilter about each
 * printable character it sees.
 */
#include "gui/controls/EntryEdits.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>

namespace bw::gui {

namespace {

class DigitKeyEventFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true swallows the event. Presses with Ctrl, Alt or Meta always pass, so shortcuts
    // such as Ctrl+V keep working; navigation keys carry empty text, for which Passes returns
    // true.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
            return !Passes(key->text());
        }
        if (event->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(event);
            // An input-method event that only updates the composition (empty commit) passes; a
            // commit is dropped whole when any character fails, so "12a" inserts nothing.
            return !im->commitString().isEmpty() && !Passes(im->commitString());
        }
        return false;
    }

  private:
    /// Control characters (Enter, Tab, Esc) keep their usual meaning; Backspace is one of the
    /// filter's own characters.
    static bool Passes(const QString& text) {
        // Characters below U+0020 and U+007F skip the digit test.
        for (const QChar c : text)
            if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !DigitKeyFilter(c)) return false;
        return true;
    }
};

} // namespace

THomePageEdit::THomePageEdit(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void THomePageEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event); // selects everything when tabbed into
    // Coming back from a popup such as the context menu leaves the selection alone; any other
    // entry clears it and moves the caret to the end.
    if (event->reason() != Qt::PopupFocusReason) {
        deselect();
        end(false);
    }
}

TContactEdit::TContactEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMethodHints(Qt::ImhPreferLatin);
}

void TContactEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Qt has no "close the input method" call; dropping any composition and asking for Latin
    // input is what the platform input methods honour.
    QGuiApplication::inputMethod()->reset();
    QGuiApplication::inputMethod()->update(Qt::ImHints);
}

bool DigitKeyFilter(QChar c) {
    // QChar(8) is Backspace.
    return (c >= u'0' && c <= u'9') || c == QChar(8);
}

void InstallDigitKeyFilter(QLineEdit* edit) {
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->installEventFilter(new DigitKeyEventFilter(edit));
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        // The frame geometry includes the title bar, so the whole window is centred in the
        // screen's available area; without a screen the window stays put.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

QComboBox* OfferBox(const char* name, std::initializer_list<const char16_t*> offers, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // With NoInsert, Enter does not add the typed text to the offers.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const char16_t* offer : offers)
        combo->addItem(QString::fromUtf16(offer));
    return combo;
}

} // namespace bw::gui
