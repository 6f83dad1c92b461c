#include "gui/app/PreviewPage.h"
#include "gui/app/MarkdownLook.h"

#include "gui/controls/EntryEdits.h"
#include "gui/controls/FieldWidgets.h"

#include "composer/markdown.h"
#include "gui/controls/Cp932InputGuard.h"
#include "gui/controls/DialogService.h"
#include "gui/controls/Fonts.h"
#include "gui/controls/ReadMeDocument.h"
#include "gui/controls/ReadMeView.h"
#include "gui/controls/WinSpinEdit.h"
#include "gui/controls/XPGroupBox.h"
#include "project/user_layouts.h"
#include "text/cp932.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <utility>

namespace bw::gui {

namespace {

QComboBox* BracketPicker(const char* name, std::initializer_list<const char16_t*> offers, QWidget* parent) {
    QComboBox* combo = OfferBox(name, offers, parent);
    combo->setFixedWidth(54);
    return combo;
}

} // namespace

TPreviewPage::TPreviewPage(PageContext& context, ComposerState& composer, ReadMeDocument& readMe,
                           QWidget* parent)
    : QWidget(parent), ctx_(context), composer_(composer), readMe_(readMe) {
    PreviewOptionPanel = new QWidget(this);
    PreviewOptionPanel->setObjectName(QStringLiteral("PreviewOptionPanel"));

    auto* bracketGroup = new TXPGroupBox(QStringLiteral("カッコ（括弧）"), PreviewOptionPanel);
    LeftBracketCmb = BracketPicker("LeftBracketCmb", {u"【", u"［", u"〔", u"≪"}, bracketGroup);
    RightBracketCmb = BracketPicker("RightBracketCmb", {u"】", u"］", u"〕", u"≫"}, bracketGroup);
    auto* bracketLayout = new QHBoxLayout(bracketGroup);
    bracketLayout->addWidget(LeftBracketCmb);
    bracketLayout->addWidget(RightBracketCmb);

    auto* indentGroup = new TXPGroupBox(QStringLiteral("文の左側インデント(&I)"), PreviewOptionPanel);
    IndentSpin = new TWinSpinEdit(indentGroup);
    IndentSpin->setObjectName(QStringLiteral("IndentSpin"));
    IndentSpin->setRange(0, 10);
    IndentSpin->setMaxLength(2);
    IndentSpin->setKeyFilter(DigitKeyFilter);
    IndentSpin->setAttribute(Qt::WA_InputMethodEnabled, false);
    IndentSpin->setValue(6);
    IndentSpin->setFixedWidth(48);
    auto* indentLayout = new QHBoxLayout(indentGroup);
    indentLayout->addWidget(IndentSpin);

    auto* lineGroup = new TXPGroupBox(QStringLiteral("横線"), PreviewOptionPanel);
    HorizLine1Edit = new QLineEdit(lineGroup);
    HorizLine1Edit->setObjectName(QStringLiteral("HorizLine1Edit"));
    HorizLine2Edit = new QLineEdit(lineGroup);
    HorizLine2Edit->setObjectName(QStringLiteral("HorizLine2Edit"));
    auto* lineLayout = new QHBoxLayout(lineGroup);
    for (QLineEdit* e : {HorizLine1Edit, HorizLine2Edit}) {
        e->setFixedWidth(44);
        lineLayout->addWidget(e);
    }

    auto* styleGroup = new TXPGroupBox(QStringLiteral("上部形式"), PreviewOptionPanel);
    FormatCmb = new QComboBox(styleGroup);
    FormatCmb->setObjectName(QStringLiteral("FormatCmb"));
    FormatCmb->setFixedWidth(118);
    StyleSpdBtn = new QToolButton(styleGroup);
    StyleSpdBtn->setObjectName(QStringLiteral("StyleSpdBtn"));
    StyleSpdBtn->setArrowType(Qt::DownArrow);
    StyleSpdBtn->setFixedSize(18, 22);
    StyleSpdBtn->setContextMenuPolicy(Qt::NoContextMenu);
    StylePopup = new QMenu(this);
    StylePopup->setObjectName(QStringLiteral("StylePopup"));
    popStyleOre1 = StylePopup->addAction(QStringLiteral("Tamarask定義(&I)"));
    popStyleOre1->setObjectName(QStringLiteral("popStyleOre1"));
    popStyleUser1 = StylePopup->addAction(QStringLiteral("ユーザ定義(&U)"));
    popStyleUser1->setObjectName(QStringLiteral("popStyleUser1"));
    auto* modes = new QActionGroup(this);
    for (QAction* a : {popStyleOre1, popStyleUser1}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    popStyleOre1->setChecked(true);
    auto* styleLayout = new QHBoxLayout(styleGroup);
    styleLayout->addWidget(FormatCmb);
    styleLayout->addWidget(StyleSpdBtn);

    KinsokuChkBox = new QCheckBox(QStringLiteral("禁則処理"), PreviewOptionPanel);
    KinsokuChkBox->setObjectName(QStringLiteral("KinsokuChkBox"));

    RefreshBtn = new QPushButton(QStringLiteral("更新"), PreviewOptionPanel);
    RefreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    RefreshBtn->setDefault(true);
    RefreshBtn->setFixedWidth(56);

    // The groups sit tight so that the bar fits the window's fixed width.
    for (QBoxLayout* l : {bracketLayout, indentLayout, lineLayout, styleLayout}) {
        l->setContentsMargins(6, 2, 6, 4);
        l->setSpacing(4);
    }
    auto* panelLayout = new QHBoxLayout(PreviewOptionPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(4);
    panelLayout->addWidget(bracketGroup);
    panelLayout->addWidget(indentGroup);
    panelLayout->addWidget(lineGroup);
    panelLayout->addWidget(styleGroup);
    panelLayout->addStretch(1);
    // The switch sits above "更新": beside the groups there is no room for it.
    auto* refreshColumn = new QVBoxLayout;
    refreshColumn->setSpacing(2);
    refreshColumn->addWidget(KinsokuChkBox);
    refreshColumn->addWidget(RefreshBtn, 0, Qt::AlignRight | Qt::AlignBottom);
    panelLayout->addLayout(refreshColumn);

    // Unwrapped, tab stops every 8 columns.
    PreviewMemo = new TReadMeView(this);
    PreviewMemo->setObjectName(QStringLiteral("PreviewMemo"));
    PreviewMemo->setAccessibleName(QStringLiteral("プレビュー")); // what a screen reader calls it
    PreviewMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PreviewMemo->setFont(FixedPitchFont(14));
    QPalette palette = PreviewMemo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    PreviewMemo->setPalette(palette);
    PreviewMemo->setDocument(&readMe_);

    // The README.md as Qt's own Markdown support renders it, close to what the sites show.
    MarkdownView = new QTextBrowser(this);
    MarkdownView->setObjectName(QStringLiteral("MarkdownView"));
    MarkdownView->setOpenExternalLinks(true);
    PreviewStack = new QStackedWidget(this);
    PreviewStack->setObjectName(QStringLiteral("PreviewStack"));
    PreviewStack->addWidget(PreviewMemo);
    PreviewStack->addWidget(MarkdownView);
    MarkdownChkBox = new QCheckBox(QStringLiteral("README.md表示(&M)"), this);
    MarkdownChkBox->setObjectName(QStringLiteral("MarkdownChkBox"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PreviewOptionPanel);
    layout->addWidget(PreviewStack, 1);
    layout->addWidget(MarkdownChkBox);

    // The typed options: their controls are in the option panel, which may be hidden.
    const std::pair<ProjectField, QWidget*> typed[] = {{ProjectField::LeftBracket, LeftBracketCmb},
                                                       {ProjectField::RightBracket, RightBracketCmb},
                                                       {ProjectField::HorizLine1, HorizLine1Edit},
                                                       {ProjectField::HorizLine2, HorizLine2Edit}};
    for (const auto& [field, control] : typed) {
        ctx_.fields.add(field, control, [this] { PreviewOptionPanel->setVisible(true); });
        GuardField(ctx_.guard, field, control);
        OnControlTextChanged(control, this, [this, field = field](const QString& text) {
            if (!loading_ && TakeFieldText(FieldText(ctx_.record, field), text)) emit edited();
        });
    }
    // "更新" is the window's default button: Enter in these fields runs it.
    for (QWidget* w : std::initializer_list<QWidget*>{LeftBracketCmb, LeftBracketCmb->lineEdit(),
                                                      RightBracketCmb, RightBracketCmb->lineEdit(),
                                                      HorizLine1Edit, HorizLine2Edit, FormatCmb})
        w->installEventFilter(this);

    connect(IndentSpin, &QLineEdit::textChanged, this, &TPreviewPage::IndentSpinChange);
    connect(FormatCmb, &QComboBox::currentIndexChanged, this, &TPreviewPage::FormatCmbChange);
    connect(StyleSpdBtn, &QToolButton::clicked, this, &TPreviewPage::StyleSpdBtnClick);
    connect(popStyleUser1, &QAction::triggered, this, &TPreviewPage::popStyleUser1Click);
    connect(popStyleOre1, &QAction::triggered, this, &TPreviewPage::popStyleOre1Click);
    connect(RefreshBtn, &QPushButton::clicked, this, &TPreviewPage::RefreshBtnClick);
    connect(MarkdownChkBox, &QCheckBox::clicked, this, &TPreviewPage::MarkdownChkBoxClick);
    connect(MarkdownView->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        readerScrolled_ = true;
        disconnect(pendingScroll_);
    });
    connect(KinsokuChkBox, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        ctx_.record.Preview.Kinsoku = on;
        emit edited();
    });

    FillBuiltinStyles();
    // Wide enough for the longest built-in name ("Tamaraskスタイル") with the list's arrow.
    FormatCmb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FormatCmb->setFixedWidth(std::max(118, FormatCmb->sizeHint().width()));
    LoadFromRecord();
}

void TPreviewPage::IndentSpinChange() {
    // An emptied field becomes the minimum, selected, so that the next digit replaces it.
    if (IndentSpin->text().isEmpty())
        IndentSpin->Value();
    else if (const auto v = SpinRules::Parse(IndentSpin->text()); v && *v > 10)
        IndentSpin->setText(QStringLiteral("10"));
    if (loading_) return;
    const auto v = SpinRules::Parse(IndentSpin->text());
    if (!v) return; // a lone sign while typing; the key release puts the minimum in
    const int indent = static_cast<int>(std::clamp<std::int64_t>(*v, 0, 10));
    if (indent == ctx_.record.Preview.Indent) return;
    ctx_.record.Preview.Indent = indent;
    emit edited();
}

void TPreviewPage::FillBuiltinStyles() {
    const QSignalBlocker block(FormatCmb);
    FormatCmb->clear();
    for (int k = 0; k < kBuiltinStyleCount; ++k)
        FormatCmb->addItem(FromCp932(BuiltinStyleName(k)));
}

void TPreviewPage::LoadFromRecord() {
    loading_ = true;
    const PreviewOptions& o = ctx_.record.Preview;
    LeftBracketCmb->setEditText(FromCp932(o.LeftBracket));
    RightBracketCmb->setEditText(FromCp932(o.RightBracket));
    IndentSpin->setValue(std::clamp(o.Indent, 0, 10));
    HorizLine1Edit->setText(FromCp932(o.HorizLine1));
    HorizLine2Edit->setText(FromCp932(o.HorizLine2));
    KinsokuChkBox->setChecked(o.Kinsoku);
    {
        const QSignalBlocker block(FormatCmb);
        if (o.PopUserCheck) {
            FormatCmb->clear();
            for (std::string& name : ListUserLayoutFiles(ctx_.folders.home).names)
                FormatCmb->addItem(FromCp932(name), QByteArray::fromStdString(name));
            FormatCmb->setCurrentIndex(FormatCmb->findData(QByteArray::fromStdString(o.Style)));
            popStyleUser1->setChecked(true);
        } else {
            FillBuiltinStyles();
            FormatCmb->setCurrentIndex(FindBuiltinStyle(o.Style));
            popStyleOre1->setChecked(true);
        }
    }
    loading_ = false;
}

HeaderChoice TPreviewPage::CurrentHeader() const {
    const int index = FormatCmb->currentIndex();
    if (index < 0) return {};
    if (popStyleUser1->isChecked())
        return HeaderChoice::Layout(FormatCmb->itemData(index).toByteArray().toStdString());
    return HeaderChoice::BuiltinStyle(index);
}

void TPreviewPage::StoreStyleSelection() {
    const HeaderChoice choice = CurrentHeader();
    PreviewOptions& o = ctx_.record.Preview;
    o.PopUserCheck = popStyleUser1->isChecked();
    switch (choice.kind) {
    case HeaderChoice::Builtin:
        o.Style = BuiltinStyleName(choice.builtin);
        break;
    case HeaderChoice::UserLayout:
        o.Style = choice.layoutName;
        break;
    case HeaderChoice::None:
        o.Style.clear();
        break;
    }
}

void TPreviewPage::FormatCmbChange(int) {
    if (loading_) return;
    StoreStyleSelection();
    emit edited();
}

void TPreviewPage::StyleSpdBtnClick() {
    StylePopup->popup(StyleSpdBtn->mapToGlobal(QPoint(0, -32)));
}

void TPreviewPage::ListUserLayouts() {
    LayoutListing listing = ListUserLayoutFiles(ctx_.folders.home);
    {
        const QSignalBlocker block(FormatCmb);
        FormatCmb->clear();
        for (std::string& name : listing.names)
            FormatCmb->addItem(FromCp932(name), QByteArray::fromStdString(name));
        FormatCmb->setCurrentIndex(FormatCmb->count() > 0 ? 0 : -1);
    }
    popStyleUser1->setChecked(true);
    StoreStyleSelection();
    emit edited();
    if (!listing.folderFound)
        ShowError(ctx_.dialogs, this,
                  Sjis("フォルダ ") + Utf8ToCp932Lenient(UserLayoutFolder(ctx_.folders.home).string()) +
                      Sjis(" がありません"));
}

void TPreviewPage::popStyleUser1Click() {
    ListUserLayouts();
}

void TPreviewPage::popStyleOre1Click() {
    FillBuiltinStyles();
    {
        const QSignalBlocker block(FormatCmb);
        FormatCmb->setCurrentIndex(0);
    }
    popStyleOre1->setChecked(true);
    StoreStyleSelection();
    emit edited();
}

bool TPreviewPage::Refresh() {
    RefreshOutcome outcome;
    if (!RunReportingOutOfMemory(ctx_.dialogs, this, [&] {
            outcome = RefreshPreview(composer_, ctx_.record, CurrentHeader(), ctx_.folders.home);
        }))
        return false;
    if (!outcome) {
        ShowError(ctx_.dialogs, this, outcome);
        return false;
    }
    ShowReadMeLines();
    if (MarkdownChkBox->isChecked()) ShowMarkdown();
    return true;
}

void TPreviewPage::ShowReadMeText() {
    MarkdownChkBox->setChecked(false);
    PreviewStack->setCurrentWidget(PreviewMemo);
}

void TPreviewPage::MarkdownChkBoxClick() {
    PreviewStack->setCurrentWidget(MarkdownChkBox->isChecked() ? static_cast<QWidget*>(MarkdownView)
                                                               : PreviewMemo);
    Refresh();
}

namespace {

// A README.md longer than this shows its top first (about this many bytes), built in a
// moment, while the whole is being built.
constexpr std::size_t kMarkdownTop = 256 * 1024;

std::unique_ptr<QTextDocument> MarkdownDocument(std::string_view utf8, QThread* guiThread) {
    auto document = std::make_unique<QTextDocument>();
    SetMarkdownLikeABrowser(*document, utf8);
    document->moveToThread(guiThread);
    return document;
}

} // namespace

void TPreviewPage::ShowMarkdown() {
    // Composing 14 MB of README.md takes about a second and Qt turns it into a document
    // slowly (several seconds), so a thread of its own does both, from a copy of the record,
    // and the view takes the document when it is ready: the window keeps answering, the
    // view showing what it showed before. Only the latest request is shown.
    std::shared_ptr<const ReadMeProject> record;
    if (!RunReportingOutOfMemory(ctx_.dialogs, this,
                                 [&] { record = std::make_shared<const ReadMeProject>(ctx_.record); }))
        return;
    const std::uint64_t request = ++markdownRequest_;
    const int scroll = MarkdownView->verticalScrollBar()->value();
    readerScrolled_ = false;
    auto whole = std::make_shared<std::unique_ptr<QTextDocument>>();
    auto outOfMemory = std::make_shared<bool>(false);
    QThread* builder =
        QThread::create([this, record, whole, outOfMemory, request, scroll, guiThread = thread()] {
            try {
                // The top is composed first, in a moment, for the view to show it while the
                // whole is being composed and built.
                MarkdownText md = ComposeMarkdown(*record, kMarkdownTop);
                if (md.cut) {
                    // The page waits for this thread before it goes, so it is there to take it.
                    auto top = std::make_shared<std::unique_ptr<QTextDocument>>(
                        MarkdownDocument(md.utf8, guiThread));
                    QMetaObject::invokeMethod(
                        this,
                        [this, top, request, scroll] {
                            if (request == markdownRequest_)
                                TakeMarkdownDocument(std::move(*top), scroll, false);
                        },
                        Qt::QueuedConnection);
                    md = ComposeMarkdown(*record);
                }
                *whole = MarkdownDocument(md.utf8, guiThread);
            } catch (const std::bad_alloc&) {
                *outOfMemory = true;
            }
        });
    markdownBuilders_.push_back(builder);
    connect(builder, &QThread::finished, this, [this, builder, whole, outOfMemory, request, scroll] {
        std::erase(markdownBuilders_, builder);
        builder->deleteLater();
        if (request != markdownRequest_) return;
        MarkdownView->viewport()->unsetCursor();
        if (*outOfMemory)
            ShowError(ctx_.dialogs, this, OutOfMemoryMessage());
        else
            TakeMarkdownDocument(std::move(*whole), scroll, true);
    });
    MarkdownView->viewport()->setCursor(Qt::BusyCursor);
    builder->start();
}

void TPreviewPage::TakeMarkdownDocument(std::unique_ptr<QTextDocument> document, int requestScroll,
                                        bool whole) {
    // A refresh keeps the reader's place: where the view was when it was asked for, unless
    // the reader has scrolled since.
    QScrollBar* bar = MarkdownView->verticalScrollBar();
    const int place = readerScrolled_ ? bar->value() : requestScroll;
    // The view's child, so that it goes with the view; the one it replaces is dropped.
    document->setParent(MarkdownView);
    MarkdownView->setDocument(document.get());
    if (QTextDocument* old = std::exchange(markdownDocument_, document.release())) DropMarkdownDocument(old);
    // The view lays a long document out in steps between events: the place may lie beyond
    // what is laid out yet, so it is taken as soon as the layout gets there.
    disconnect(pendingScroll_);
    bar->setValue(place);
    if (bar->value() != place)
        pendingScroll_ = connect(bar, &QScrollBar::rangeChanged, this, [this, bar, place] {
            bar->setValue(place);
            if (bar->value() == place) disconnect(pendingScroll_);
        });
    if (whole) emit markdownShown();
}

void TPreviewPage::DropMarkdownDocument(QTextDocument* document) {
    // Deleting a long document, laid out, takes the UI thread most of a second: a thread of
    // its own does it. Nothing here refers to it any longer.
    document->setParent(nullptr);
    QThread* dropper = QThread::create([document] {
        // The timers of its layout move with it once this thread takes its posted events; so
        // they are stopped here, where they run.
        QCoreApplication::sendPostedEvents();
        delete document;
    });
    document->moveToThread(dropper);
    markdownDroppers_.push_back(dropper);
    connect(dropper, &QThread::finished, this, [this, dropper] {
        std::erase(markdownDroppers_, dropper);
        dropper->deleteLater();
    });
    dropper->start();
}

TPreviewPage::~TPreviewPage() {
    // A builder still running is waited for; its document goes with it. So is a document
    // still being deleted.
    for (std::vector<QThread*>* threads : {&markdownBuilders_, &markdownDroppers_})
        for (QThread* thread : *threads) {
            disconnect(thread, nullptr, this, nullptr);
            thread->wait();
            delete thread;
        }
}

void TPreviewPage::RefreshBtnClick() {
    Refresh();
}

void TPreviewPage::ShowReadMeLines() {
    // The view shows new lines from the top with nothing selected; a refresh keeps the
    // reader's place, as the README.md view does, and the selection (with the caret) when
    // the lines it spans are the same.
    const int line = PreviewMemo->verticalScrollBar()->value();
    const int x = PreviewMemo->horizontalScrollBar()->value();
    const std::shared_ptr<const TextLines> before = readMe_.lines();
    const ReadMeDocument::Position anchor = PreviewMemo->anchorPosition(),
                                   cursor = PreviewMemo->cursorPosition();
    const auto [from, to] = std::minmax(anchor, cursor);
    readMe_.setLines(composer_.ReadMeLines);
    const TextLines& after = *readMe_.lines();
    bool same = to.line < before->size() && to.line < after.size();
    for (std::size_t i = from.line; same && i <= to.line; ++i)
        same = (*before)[i] == after[i];
    if (same) PreviewMemo->setSelection(anchor, cursor);
    PreviewMemo->verticalScrollBar()->setValue(line);
    PreviewMemo->horizontalScrollBar()->setValue(x);
}

bool TPreviewPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RefreshBtn->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bw::gui
