// Typing into a section of about 5 MB: the time from a key press to the record holding the
// change (the record is updated before the key event returns), against the same key press in a
// bare QPlainTextEdit holding the same text. Run by bench/gui_bench.sh.
// Usage: typing_bench [--presses N] [--size-mb N] [--only typing|enter|backspace|paste]
//   --only runs one kind of press, for a profiler (callgrind --toggle-collect='*PressMs*').

#include "gui/app/MAINForm.h"
#include "gui/app/Startup.h"
#include "gui/controls/Fonts.h"
#include "gui/editing/LongTextPage.h"
#include "gui/editing/SectionEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTranslator>

#include <cstring>
#include <ctime>
#include <functional>

#include "bench_support.h"

namespace {

// The thread's CPU time, in ms: on a machine loaded by other work the wall time of a press
// mostly measures when the scheduler lets the program run.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double PressMs(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    const double start = ThreadCpuMs();
    QApplication::sendEvent(target, &press);
    const double ms = ThreadCpuMs() - start;
    QApplication::sendEvent(target, &release);
    return ms;
}

// Puts the cursor at the start of the block in the middle of the document, or column chars in.
void CursorToMiddle(QPlainTextEdit* edit, int column) {
    QTextCursor c(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    edit->setTextCursor(c);
}

struct Operation {
    const char* key; // for --only
    const char* name;
    int column; // where in the middle line the cursor stands
    std::function<double(QPlainTextEdit*)> press;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTranslator translator;
    bw::gui::PrepareApplication(translator);
    int presses = 200;
    double sizeMb = 5;
    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--presses")) presses = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--size-mb")) sizeMb = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    }

    QTemporaryDir home;
    bench::AnsweringDialogs dialogs;
    bw::gui::TMAIN window(home.path().toStdString(), (home.path() + QStringLiteral("/bw.ini")).toStdString(),
                          dialogs);
    std::mt19937 rng(4);
    std::string& field = window.record().SectionText[bw::Section::introduction];
    field = bench::MakeSection(static_cast<std::size_t>(sizeMb * 1024 * 1024), rng);
    window.show();
    window.findChild<QAction*>(QStringLiteral("mnLongText1"))->trigger();
    window.longTextPage()->LoadFromRecord();
    window.longTextPage()->SelectSection(bw::Section::introduction);
    QPlainTextEdit* editor = window.longTextPage()->editor(bw::Section::introduction);

    QPlainTextEdit bare;
    bare.setFont(editor->font());
    bare.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    bare.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    bare.resize(editor->size());
    bare.setPlainText(editor->toPlainText());
    bare.show();
    QApplication::processEvents();

    QString hundredLines;
    for (int i = 0; i < 100; ++i)
        hundredLines += QStringLiteral("貼り付けた行 %1 pasted line\n").arg(i);
    const Operation operations[] = {
        {"typing", "typing in the middle", 5,
         [](QPlainTextEdit* e) { return PressMs(e, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
        {"enter", "Enter", 5,
         [](QPlainTextEdit* e) { return PressMs(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"backspace", "Backspace at a line start", 0,
         [](QPlainTextEdit* e) { return PressMs(e, Qt::Key_Backspace, Qt::NoModifier, QString()); }},
        {"paste", "pasting 100 lines", 5,
         [](QPlainTextEdit* e) { return PressMs(e, Qt::Key_V, Qt::ControlModifier, QString()); }},
    };
    QApplication::clipboard()->setText(hundredLines);
    std::printf("section of %.1f MB, %d presses each; p99 (median) in ms\n", field.size() / 1048576.0,
                presses);
    bool allMet = true;
    for (const Operation& op : operations) {
        if (only && std::strcmp(only, op.key)) continue;
        std::vector<double> program, baseline;
        for (int i = 0; i < presses; ++i) {
            // Interleaved, with the cursor placed alike and each editor repainted in between.
            for (QPlainTextEdit* e : {editor, static_cast<QPlainTextEdit*>(&bare)}) {
                e->setFocus();
                CursorToMiddle(e, op.column);
                const std::size_t before = field.size();
                const double ms = op.press(e);
                if (e == editor) {
                    if (field.size() == before) {
                        std::fprintf(stderr, "%s: the record did not change\n", op.name);
                        return 1;
                    }
                    program.push_back(ms);
                } else {
                    baseline.push_back(ms);
                }
                QApplication::processEvents();
            }
        }
        const double a = bench::Quantile(program, 0.99), b = bench::Quantile(baseline, 0.99);
        std::printf("%-26s program %7.3f (%6.3f)  bare QPlainTextEdit %7.3f (%6.3f)  ratio %5.2f\n", op.name,
                    a, bench::Quantile(program, 0.5), b, bench::Quantile(baseline, 0.5), a / b);
        allMet = allMet && a <= 2 * b;
    }
    std::printf("target: p99 ratio <= 2 for each: %s\n", allMet ? "met" : "not met");
    return 0;
}
