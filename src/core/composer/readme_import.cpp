#include "composer/readme_import.h"

#include "composer/composer.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/ini.h"
#include "text/lines.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace bw {

namespace {

// The lines of a text (as ForEachLine splits it) by number. A string, or even a view, for
// every line would cost a ReadMe of ten million empty lines a gigabyte: only every 64th line's
// start is kept, and a line is found from there or from the lines last asked for, so reading
// the lines in order, looking a line back or ahead, costs no more than reading them.
class Lines {
  public:
    Lines() = default;
    explicit Lines(std::string_view text) : text_(text) {
        for (std::size_t at = 0; at < text.size(); ++size_) {
            if (size_ % kStride == 0) marks_.push_back(at);
            at += FirstLineBounds(text.substr(at)).next;
        }
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// Line i (i < size()), a view into the text.
    std::string_view operator[](std::size_t i) const {
        const std::size_t at = Start(i);
        return text_.substr(at, FirstLineBounds(text_.substr(at)).end);
    }
    /// Lines [from, to) on their own.
    Lines Slice(std::size_t from, std::size_t to) const {
        if (from >= to) return Lines();
        const std::size_t begin = Start(from);
        return Lines(text_.substr(begin, (to < size_ ? Start(to) : text_.size()) - begin));
    }

    class Iterator {
      public:
        Iterator(const Lines& lines, std::size_t i) : lines_(&lines), i_(i) {}
        std::string_view operator*() const { return (*lines_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i_ != other.i_; }

      private:
        const Lines* lines_;
        std::size_t i_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size_}; }

  private:
    static constexpr std::size_t kStride = 64;

    // Where line i starts: walked to from the nearest known start before it.
    std::size_t Start(std::size_t i) const {
        std::size_t line = i / kStride * kStride, at = marks_[i / kStride];
        for (const auto& [known, knownAt] : recent_)
            if (known <= i && known > line) {
                line = known;
                at = knownAt;
            }
        for (; line < i; ++line)
            at += FirstLineBounds(text_.substr(at)).next;
        recent_[nextRecent_++ % recent_.size()] = {i, at};
        return at;
    }

    std::string_view text_;
    std::vector<std::size_t> marks_; // the start of every kStride-th line
    std::size_t size_ = 0;
    mutable std::array<std::pair<std::size_t, std::size_t>, 4> recent_{}; // (line, start); line 0 starts at 0
    mutable std::size_t nextRecent_ = 0;
};

// ---- Texts and the synonym tables -----------------------------------------------------------

// What a title or a header label may say for each section and basic item, written as UTF-8
// and compared after NormaliseTitle (ASCII letters without regard to case). The captions
// themselves always count.
template <class Id> struct Synonyms {
    Id id;
    std::array<const char*, 24> words;
};

constexpr Synonyms<Section> kSectionSynonyms[] = {
    {Section::introduction,
     {"はじめに",     "始めに",   "初めに",       "概要",     "概略",     "紹介",        "ソフト紹介",
      "ソフトの紹介", "説明",     "ソフト説明",   "まえがき", "前書き",   "特長",        "特徴",
      "機能",         "主な機能", "introduction", "about",    "overview", "description", "features"}},
    {Section::install,
     {"インストール", "ｲﾝｽﾄｰﾙ", "インストール方法", "インストールの方法", "導入", "導入方法", "セットアップ",
      "install", "installation", "installing", "how to install", "setup"}},
    {Section::uninstall,
     {"アンインストール", "ｱﾝｲﾝｽﾄｰﾙ", "アンインストール方法", "アンインストールの方法", "削除方法",
      "uninstall", "uninstallation", "removal"}},
    {Section::files,
     {"ファイル構成", "同梱ファイル", "添付ファイル", "ファイル一覧", "構成ファイル", "アーカイブの内容",
      "内容物", "同梱物", "files", "file list", "contents"}},
    {Section::operate,
     {"動作環境", "必要環境", "動作条件", "対応環境", "対応OS", "対応機種", "必要なもの", "必要システム",
      "システム要件", "動作確認環境", "requirements", "system requirements"}},
    {Section::development, {"開発環境", "作成環境", "開発ツール", "development"}},
    {Section::howuse,
     {"使い方", "使用方法", "操作方法", "使用法", "操作説明", "使いかた", "利用方法", "基本的な使い方",
      "usage", "how to use"}},
    {Section::copyright,
     {"著作権", "ライセンス", "使用許諾", "使用条件", "利用規約", "著作権・免責", "著作権・免責事項",
      "著作権と免責", "ライセンス・免責", "license", "licence", "copyright"}},
    {Section::reproduce,
     {"転載・再配布", "再配布・転載", "転載", "再配布", "配布条件", "二次配布", "redistribution"}},
    {Section::ESCclause,
     {"免責", "免責事項", "注意", "注意事項", "使用上の注意", "ご注意", "保証", "無保証", "disclaimer",
      "warranty", "no warranty"}},
    {Section::history,
     {"開発履歴", "更新履歴", "変更履歴", "履歴", "改版履歴", "改訂履歴", "バージョン履歴", "修正履歴",
      "history", "changelog", "change log", "changes", "news", "release notes", "what's new"}},
};

constexpr Synonyms<BasicItem> kBasicSynonyms[] = {
    {BasicItem::soft,
     {"ソフト名", "ｿﾌﾄ名", "ソフトウェア名", "ソフト", "名称", "アプリ名", "アプリケーション名",
      "プログラム名", "タイトル", "name", "software", "title"}},
    {BasicItem::version, {"バージョン", "ﾊﾞｰｼﾞｮﾝ", "version", "ver", "ver."}},
    {BasicItem::archive, {"アーカイブ名", "アーカイブ", "ファイル名", "書庫名", "archive", "file"}},
    {BasicItem::update,
     {"最終更新日", "最終更新", "更新日", "公開日", "作成日", "リリース日", "日付", "date"}},
    {BasicItem::kind, {"種別", "種類", "ソフト種別", "配布形態", "type"}},
    {BasicItem::language, {"開発言語", "言語", "使用言語", "language"}},
    {BasicItem::runtime, {"必要ランタイム", "ランタイム", "必要ﾗﾝﾀｲﾑ", "ﾗﾝﾀｲﾑ", "runtime"}},
    {BasicItem::author,
     {"作者名", "作者", "作成者", "著者", "製作者", "制作者", "開発者", "開発元", "author"}},
    {BasicItem::holder, {"著作権者名", "著作権者", "著作権", "copyright"}},
    {BasicItem::homepage,
     {"ホームページ", "配布元", "配布先", "配布場所", "公開場所", "入手先", "ダウンロード先", "hp", "url",
      "web", "webサイト", "ウェブサイト", "サイト", "homepage", "home page", "website", "www"}},
    {BasicItem::mail,
     {"連絡先", "問い合わせ", "問い合わせ先", "お問い合わせ", "メール", "メールアドレス", "e-mail", "email",
      "mail", "contact"}},
};

// Titles that have no section of their own but plainly are titles: they go to the free
// sections, and a kind of title line counts when one of them appears.
constexpr const char* kFreeTitleWords[] = {"謝辞",
                                           "faq",
                                           "よくある質問",
                                           "q&a",
                                           "thanks",
                                           "special thanks",
                                           "acknowledgements",
                                           "acknowledgments",
                                           "credits",
                                           "連絡先",
                                           "contact",
                                           "サポート",
                                           "support",
                                           "送金",
                                           "寄付",
                                           "donation",
                                           "既知の問題",
                                           "known issues",
                                           "bugs",
                                           "今後の予定",
                                           "todo",
                                           "参考",
                                           "関連リンク",
                                           "作者",
                                           "作者より",
                                           "作者について",
                                           "開発者",
                                           "作成者",
                                           "author",
                                           "authors"};

// Title brackets an author may have used: the pairs the preview page offers and a few more.
constexpr std::pair<const char*, const char*> kTitleBrackets[] = {
    {"【", "】"}, {"［", "］"}, {"〔", "〕"}, {"≪", "≫"}, {"[", "]"}, {"＜", "＞"}, {"<", ">"}, {"《", "》"}};
// Marks put in front of a title.
constexpr const char* kTitleMarks[] = {"■", "◆", "◇", "●", "○", "□", "▼", "▽", "★", "☆", "※"};
// Characters that rule lines and the frames of boxes are made of.
constexpr const char* kRuleChars[] = {"-",  "=",  "*", "_", "~", "#", "+", "－", "＝", "＊", "＿",
                                      "～", "￣", "─", "━", "┌", "┐", "└", "┘",  "┏",  "┓",  "┗",
                                      "┛",  "├",  "┤", "┬", "┴", "■", "□", "◆",  "◇",  "★",  "☆"};
// The sides of a box around a title ("│ 動作環境 │").
constexpr const char* kBoxSides[] = {"│", "┃"};
// Marks in front of a header line ("■作者：..."): the title marks and a few more; the ASCII
// ones only with a blank after them ("- url: ...", never an option "-url:").
constexpr const char* kFieldMarks[] = {"■", "◆", "◇", "●", "○",  "□",  "▼",
                                       "▽", "★", "☆", "※", "・", "* ", "- "};

struct Texts {
    std::string fullColon = Sjis("："), about = Sjis("について");
    std::vector<std::pair<std::string, Section>> sectionWords;
    std::vector<std::pair<std::string, BasicItem>> basicWords;
    std::vector<std::pair<std::string, std::string>> brackets;
    std::vector<std::string> marks, ruleChars, boxSides, fieldMarks, freeWords, sentenceEnds, headingSuffixes,
        namedIn;
    std::string fullStop = Sjis("．"), fullParen = Sjis("）"), year = Sjis("年"),
                versionWord = Sjis("バージョン"), middleDot = Sjis("・");
    // Summary lines.
    std::string encoding = Sjis("文字コード: "), own = Sjis("このプログラムで作った ReadMe（見出しの形式「"),
                ownTail = Sjis("」）として読み込みました"), other = Sjis("見出しと基本項目を読み取りました"),
                field = Sjis("基本項目 "), arrow = Sjis(" ← "), to = Sjis(" → "), lines = Sjis(" 行)"),
                open = Sjis(" ("), titleOpen = Sjis("見出し「"), titleClose = Sjis("」"),
                freeTail = Sjis("（独自の見出しとして）"), appended = Sjis("（見出し行ごと追加）"),
                headerLine = Sjis("見出し部の行「"), before = Sjis("見出しより前の本文"),
                notField = Sjis("基本項目として読めなかった見出し部の行 "),
                notFieldTail = Sjis(" 行は はじめに に入れました"),
                unknown = Sjis("対応する項目のない見出し: "), bracket = Sjis("かっこ: "),
                indent = Sjis("字下げ: "), date = Sjis("最終更新日（プロジェクトには保存されません）: "),
                emptyText = Sjis("読み取れる行がありません"), comma = Sjis("、"), moreOpen = Sjis("ほか "),
                moreClose = Sjis(" 個の見出し"), keptTitles = Sjis("本文の行として残した見出し: "),
                changeLog = Sjis("更新履歴のファイルとして読みました"), cutOpen = Sjis(" は長すぎるため "),
                cutClose = Sjis(" バイトで切りました");
    std::string nul = Sjis("テキストファイルではありません（NUL バイトがあります）");
    std::string badChar = Sjis("%s 行目の文字 %c は Shift_JIS で表せないため、読み込めません");
    std::string malformed = Sjis("文字コード %e として正しくないバイト列があるため、読み込めません");
    std::string bomless = Sjis("UTF-16 のようですが BOM がありません");

    Texts() {
        for (const Synonyms<Section>& s : kSectionSynonyms) {
            sectionWords.emplace_back(SectionCaption(s.id), s.id);
            for (const char* w : s.words)
                if (w) sectionWords.emplace_back(LowerAsciiLetters(Sjis(w)), s.id);
        }
        for (const Synonyms<BasicItem>& s : kBasicSynonyms) {
            basicWords.emplace_back(BasicItemCaption(s.id), s.id);
            for (const char* w : s.words)
                if (w) basicWords.emplace_back(LowerAsciiLetters(Sjis(w)), s.id);
        }
        for (const auto& [l, r] : kTitleBrackets)
            brackets.emplace_back(Sjis(l), Sjis(r));
        for (const char* m : kTitleMarks)
            marks.push_back(Sjis(m));
        for (const char* c : kRuleChars)
            ruleChars.push_back(Sjis(c));
        for (const char* m : kFieldMarks)
            fieldMarks.push_back(Sjis(m));
        for (const char* b : kBoxSides)
            boxSides.push_back(Sjis(b));
        for (const char* w : kFreeTitleWords)
            freeWords.push_back(Sjis(w));
        for (const char* e : {"。", "．", "！", "？", "、", "，", ".", "!", "?", ","})
            sentenceEnds.push_back(Sjis(e));
        // What a ReadMe's first line says after the name ("C/Migemoライブラリ説明書"), in lower case.
        for (const char* w :
             {"について", "取扱説明書", "取り扱い説明書", "説明書", "マニュアル", "ドキュメント", "の説明",
              "ライブラリ", "ヘルプ", "readme.txt", "readme", "news", "changelog", "更新履歴", "変更履歴"})
            headingSuffixes.push_back(Sjis(w));
        // Quotation marks a name stands in ("日本語入力システム『かんな』"), open and close.
        for (const char* q : {"『", "』", "「", "」"})
            namedIn.push_back(Sjis(q));
    }
};

const Texts& T() {
    static const Texts texts;
    return texts;
}

// ---- Byte helpers ----------------------------------------------------------------------------

bool EndsWithText(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.ends_with(suffix) && IsCharBoundary(s, s.size() - suffix.size());
}

// The last boundary-aware occurrence of needle, or npos.
std::size_t FindLastText(std::string_view s, std::string_view needle) {
    std::size_t last = std::string_view::npos;
    for (std::size_t at = FindText(s, needle); at != std::string_view::npos; at = FindText(s, needle, at + 1))
        last = at;
    return last;
}

// A blank at the character boundary at: a byte up to 0x20 or a full-width space.
bool IsBlankChar(std::string_view s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) <= 0x20 || s.substr(at).starts_with("\x81\x40");
}

// s without blanks at both ends: bytes up to 0x20 and full-width spaces.
std::string_view TrimAll(std::string_view s) {
    std::size_t b = s.size(), e = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLength(s, i);
        if (!IsBlankChar(s, i)) {
            b = std::min(b, i);
            e = i + len;
        }
        i += len;
    }
    return b >= e ? std::string_view() : s.substr(b, e - b);
}

std::size_t LeadingSpaces(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] == ' ')
        ++n;
    return n;
}

// A title or label as the synonym tables hold it: trimmed, without a leading number
// ("1.", "２）"), a trailing colon or "について", one pair of brackets, ASCII in lower case.
std::string NormaliseTitle(std::string_view title) {
    std::string_view t = TrimAll(title);
    for (const auto& [l, r] : T().brackets)
        if (t.size() > l.size() + r.size() && t.starts_with(l) && EndsWithText(t, r)) {
            t = TrimAll(t.substr(l.size(), t.size() - l.size() - r.size()));
            break;
        }
    // A leading number and its separator.
    std::size_t i = 0;
    const std::string digits = Sjis("０１２３４５６７８９"), seps = Sjis("．）、");
    auto isOneOf = [&](std::string_view set, std::string_view ch) {
        for (std::size_t k = 0; k + ch.size() <= set.size(); k += CharLength(set, k))
            if (set.substr(k, ch.size()) == ch) return true;
        return false;
    };
    while (i < t.size()) {
        const std::string_view ch = t.substr(i, CharLength(t, i));
        if ((ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9') || (ch.size() == 2 && isOneOf(digits, ch))) {
            i += ch.size();
            continue;
        }
        break;
    }
    if (i > 0 && i < t.size()) {
        const std::string_view ch = t.substr(i, CharLength(t, i));
        if ((ch.size() == 1 && (ch[0] == '.' || ch[0] == ')' || ch[0] == ' ')) ||
            (ch.size() == 2 && (isOneOf(seps, ch) || ch == "\x81\x40")))
            t = TrimAll(t.substr(i + ch.size()));
    }
    if (EndsWithText(t, ":")) t = TrimAll(t.substr(0, t.size() - 1));
    if (EndsWithText(t, T().fullColon)) t = TrimAll(t.substr(0, t.size() - T().fullColon.size()));
    return LowerAsciiLetters(t);
}

template <class Id>
std::optional<Id> FindWord(const std::vector<std::pair<std::string, Id>>& table, std::string_view title) {
    const std::string key = NormaliseTitle(title);
    if (key.empty()) return std::nullopt;
    for (const auto& [word, id] : table)
        if (word == key) return id;
    if (EndsWithText(key, T().about))
        return FindWord(table, std::string_view(key).substr(0, key.size() - T().about.size()));
    return std::nullopt;
}

std::optional<Section> FindSectionWord(std::string_view title) {
    return FindWord(T().sectionWords, title);
}
std::optional<BasicItem> FindBasicWord(std::string_view label) {
    return FindWord(T().basicWords, label);
}

// Adds line and CR LF to a section text, whose display lines are then exactly the lines added.
void AppendLine(std::string& text, std::string_view line) {
    text.append(line).append("\r\n");
}

// Sets the basic item from the text a header shows for it (archive and kind are split).
void SetBasicItem(ReadMeProject& p, BasicItem item, const std::string& shown) {
    const ComposerTexts& c = BuiltinTexts();
    if (item == BasicItem::archive) {
        SplitArchiveName(shown, p.ArcName, p.ArcExt);
    } else if (const std::string open = c.shareware + c.priceOpen + c.yen;
               item == BasicItem::kind && shown.starts_with(open) &&
               shown.size() >= open.size() + c.priceClose.size() && EndsWithText(shown, c.priceClose)) {
        p.Kind = c.shareware;
        p.Value = shown.substr(open.size(), shown.size() - open.size() - c.priceClose.size());
    } else {
        FieldText(p, BasicItemField(item)) = shown;
    }
}

// The text the header shows for an item of p (for the summary).
std::string ShownItem(const ReadMeProject& p, BasicItem item) {
    if (item == BasicItem::archive) return p.ArcName + p.ArcExt;
    if (item == BasicItem::kind && !p.Value.empty())
        return p.Kind + BuiltinTexts().priceOpen + BuiltinTexts().yen + p.Value + BuiltinTexts().priceClose;
    return FieldText(p, BasicItemField(item));
}

// A record with every basic item empty and the start-up orders and options.
ReadMeProject EmptyRecord() {
    ReadMeProject p = StartupDefaults();
    for (const FieldInfo& row : kProjectFields)
        if (row.item) FieldText(p, row.id).clear();
    return p;
}

// SectionOrder: the captions of the written sections as they appear, then the others in
// table order (they are empty and write nothing).
std::vector<std::string> OrderWithRest(const std::vector<std::string>& shown,
                                       const std::vector<std::string>& all) {
    std::vector<std::string> order = shown;
    for (const std::string& caption : all)
        if (std::find(shown.begin(), shown.end(), caption) == shown.end()) order.push_back(caption);
    return order;
}

// ---- Our own ReadMes ------------------------------------------------------------------------

// The shortest pattern whose horizontal line is line; empty for 80 spaces (an empty pattern
// gives the same line, and a pattern of one blank reads back as empty anyway).
std::optional<std::string> PatternOf(std::string_view line) {
    if (line.size() != kLineWidth) return std::nullopt;
    if (line == std::string(kLineWidth, ' ')) return std::string();
    for (std::size_t period = 1; period <= kLineWidth; ++period) {
        const std::string pattern(line.substr(0, period));
        if (MakeHorizLine(pattern) == line) return pattern;
    }
    return std::nullopt;
}

// The title t of a free section whose padded field is field, or nullopt. Of several titles
// that pad alike (full-width spaces inside the title), the shortest.
std::optional<std::string> UnpadTitle(std::string_view field) {
    if (field.size() > 12) {
        if (field.size() < 15 || field.front() != ' ' || field.back() != ' ') return std::nullopt;
        const std::string t(field.substr(1, field.size() - 2));
        if (TrimBlanks(t) != t || !IsCharBoundary(field, 1)) return std::nullopt;
        return t;
    }
    if (field.size() != 12) return std::nullopt;
    for (std::size_t len = 0; len <= 12; ++len) {
        const std::string t(field.substr((12 - len) / 2, len));
        if (TrimBlanks(t) == t && PadSectionTitle(t) == field) return t;
    }
    return std::nullopt;
}

struct TitleHit {
    std::optional<Section> fixed; ///< the fixed section whose title field this is
    std::string title;            ///< the free title the field pads (also set for a fixed field)
};

class OwnReader {
  public:
    explicit OwnReader(const Lines& lines) : L_(lines) {}

    std::optional<ImportResult> Read() {
        if (L_.size() < 3) return std::nullopt;
        const std::optional<std::string> h1 = PatternOf(L_[0]);
        if (!h1) return std::nullopt;
        std::size_t close = 1;
        while (close + 1 < L_.size() && !(L_[close] == L_[0] && L_[close + 1].size() == kLineWidth))
            ++close;
        if (close + 1 >= L_.size()) return std::nullopt;
        const std::optional<std::string> h2 = PatternOf(L_[close + 1]);
        if (!h2) return std::nullopt;
        header_ = L_.Slice(1, close);
        body_ = L_.Slice(close + 2, L_.size());

        // Of the readings that fit the shapes, the first that composes to the very same lines
        // wins; failing that (an ambiguous ReadMe), the one that finds the most sections.
        std::optional<ReadMeProject> best;
        std::size_t bestSections = 0;
        for (const auto& [left, right] : BracketCandidates()) {
            // The labelled styles first: their lines are the most particular.
            for (int style : {0, 3, 1, 2}) {
                ReadMeProject p = EmptyRecord();
                p.Preview.HorizLine1 = *h1;
                p.Preview.HorizLine2 = *h2;
                p.Preview.LeftBracket = left;
                p.Preview.RightBracket = right;
                p.Preview.Style = BuiltinStyleName(style);
                if (!ReadHeader(p, style) || !ReadBody(p)) continue;
                if (ComposesTo(p, L_)) return Own(std::move(p));
                const std::size_t sections =
                    static_cast<std::size_t>(std::count_if(p.SectionText.begin(), p.SectionText.end(),
                                                           [](const std::string& t) { return !t.empty(); }));
                if (!best || sections > bestSections) {
                    best = std::move(p);
                    bestSections = sections;
                }
            }
        }
        if (best) return Own(std::move(*best));
        return std::nullopt;
    }

  private:
    static ImportResult Own(ReadMeProject p) {
        ImportResult r;
        r.ownReadMe = true;
        r.project = std::move(p);
        return r;
    }

    static bool ComposesTo(const ReadMeProject& p, const Lines& lines) {
        ComposerState state;
        if (!RefreshPreview(state, p, HeaderChoiceFromOptions(p.Preview), {}).ok()) return false;
        const TextLines& composed = *state.ReadMeLines;
        if (composed.size() != lines.size()) return false;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (composed[i] != lines[i]) return false;
        return true;
    }

    // The label of the labelled styles that line holds right after left, as (item, general
    // only, tamarask only).
    struct LabelHit {
        BasicItem item = BasicItem::soft;
        bool generalOnly = false, tamaraskOnly = false;
        std::size_t end = 0; ///< byte after the label
    };
    std::optional<LabelHit> LabelAt(std::string_view line, std::size_t at) const {
        const ComposerTexts& c = BuiltinTexts();
        for (const BasicItemInfo& row : kBasicItemTable) {
            const std::string& t = c.tamarask[row.id];
            const std::string& g = c.general[row.id];
            if (line.substr(at).starts_with(t)) return LabelHit{row.id, false, g != t, at + t.size()};
            if (!g.empty() && line.substr(at).starts_with(g))
                return LabelHit{row.id, true, false, at + g.size()};
        }
        return std::nullopt;
    }

    // Bracket pairs to try, most likely first: around a fixed title of the first section,
    // around a label of the first header line, the offered pairs, then every split of the first
    // title line around a padded free title.
    std::vector<std::pair<std::string, std::string>> BracketCandidates() const {
        std::vector<std::pair<std::string, std::string>> out;
        auto add = [&](std::string_view l, std::string_view r) {
            // The pickers take no longer bracket: this program wrote no such reading.
            if (l.size() > kBracketMaxBytes || r.size() > kBracketMaxBytes) return;
            const std::pair<std::string, std::string> c{std::string(l), std::string(r)};
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        };
        const ComposerTexts& c = BuiltinTexts();
        if (!body_.empty()) {
            const std::string_view first = body_[0];
            for (const SectionInfo& row : kSectionTable) {
                if (IsFreeSection(row.id)) continue;
                const std::string& field = c.sectionTitles[row.id];
                for (std::size_t at = FindText(first, field); at != std::string::npos;
                     at = FindText(first, field, at + 1))
                    add(first.substr(0, at), first.substr(at + field.size()));
            }
        }
        if (!header_.empty()) {
            const std::string_view first = header_[0];
            for (std::size_t at = 0; at <= first.size() && at <= 32;
                 at += at < first.size() ? CharLength(first, at) : 1) {
                const std::optional<LabelHit> hit = LabelAt(first, at);
                if (!hit) continue;
                const std::string_view left = first.substr(0, at);
                for (std::size_t e = hit->end; e <= first.size();
                     e += e < first.size() ? CharLength(first, e) : 1) {
                    if (first.substr(e).starts_with(c.fullSpace))
                        add(left, first.substr(hit->end, e - hit->end));
                    if (e == first.size()) break;
                }
            }
        }
        for (const auto& [l, r] : T().brackets)
            add(l, r);
        add("", "");
        if (!body_.empty()) {
            const std::string_view first = body_[0];
            for (std::size_t a = 0; a <= first.size() && a <= 16;
                 a += a < first.size() ? CharLength(first, a) : 1) {
                for (std::size_t b = 0; a + b <= first.size() && b <= 16; ++b) {
                    const std::size_t e = first.size() - b;
                    if (!IsCharBoundary(first, e)) continue;
                    if (UnpadTitle(first.substr(a, e - a))) add(first.substr(0, a), first.substr(e));
                }
                if (a == first.size()) break;
            }
        }
        if (header_.empty() && body_.empty()) {
            // Nothing shows the brackets: keep the start-up ones.
            const PreviewOptions defaults = StartupDefaults().Preview;
            out.assign(1, {defaults.LeftBracket, defaults.RightBracket});
        }
        return out;
    }

    bool ReadHeader(ReadMeProject& p, int style) {
        switch (style) {
        case 1:
            return ReadSimple1(p);
        case 2:
            return ReadSimple2(p);
        default:
            return ReadLabelled(p, style == 3);
        }
    }

    // "  " + SoftName + " " + Version: split at the last space.
    static bool SplitTitle(std::string_view t, ReadMeProject& p) {
        const std::size_t space = t.rfind(' ');
        if (space == std::string_view::npos) return false;
        p.SoftName = std::string(t.substr(0, space));
        p.Version = std::string(t.substr(space + 1));
        return true;
    }

    bool ReadSimple1(ReadMeProject& p) const {
        if (header_.empty() || header_.size() > 3) return false;
        const std::string_view title = header_[0];
        if (title.size() < 5 || !title.starts_with("  ") || title.back() != ')') return false;
        // The date is in the parentheses that close the line (parentheses never are trail bytes).
        int depth = 0;
        std::size_t open = std::string::npos;
        for (std::size_t i = title.size(); i-- > 2;) {
            if (title[i] == ')') ++depth;
            if (title[i] == '(' && --depth == 0) {
                open = i;
                break;
            }
        }
        if (open == std::string::npos) return false;
        p.LastUpDate = title.substr(open + 1, title.size() - open - 2);
        if (!SplitTitle(title.substr(2, open - 2), p)) return false;
        const std::string& prefix = BuiltinTexts().copyrightPrefix;
        bool holder = false, home = false;
        for (std::size_t i = 1; i < header_.size(); ++i) {
            const std::string_view line = header_[i];
            const std::size_t pad = LeadingSpaces(line);
            if (!holder && !home && line.substr(pad).starts_with(prefix)) {
                holder = true;
                p.CopyRight = line.substr(pad + prefix.size());
            } else if (!home && pad < line.size()) {
                home = true;
                p.HomePage = line.substr(pad);
            } else {
                return false;
            }
        }
        return true;
    }

    bool ReadSimple2(ReadMeProject& p) const {
        if ((header_.size() != 3 && header_.size() != 4) || !header_[0].empty() || !header_[2].empty())
            return false;
        // PT spaces + T where PT = (80 - |T|) / 2 and T holds the space between name and version.
        const std::string_view line = header_[1];
        const long spaces = static_cast<long>(LeadingSpaces(line));
        bool found = false;
        for (long k = spaces; k >= 0 && !found; --k) {
            const long len = static_cast<long>(line.size()) - k;
            if (std::max(0L, (80 - len) / 2) != k) continue;
            if (SplitTitle(line.substr(static_cast<std::size_t>(k)), p)) found = true;
        }
        if (!found) return false;
        if (header_.size() == 4) {
            const std::string_view c = header_[3];
            const std::size_t pad = LeadingSpaces(c);
            const std::string& prefix = BuiltinTexts().copyrightPrefix;
            if (!c.substr(pad).starts_with(prefix)) return false;
            p.CopyRight = c.substr(pad + prefix.size());
        }
        return true;
    }

    bool ReadLabelled(ReadMeProject& p, bool general) const {
        const ComposerTexts& c = BuiltinTexts();
        const std::string& left = p.Preview.LeftBracket;
        const std::string& right = p.Preview.RightBracket;
        std::vector<std::string> order;
        BasicItemArray<std::optional<std::string>> seen;
        for (const std::string_view line : header_) {
            if (!line.starts_with(left)) return false;
            const std::optional<LabelHit> hit = LabelAt(line, left.size());
            if (!hit || (general ? hit->tamaraskOnly : hit->generalOnly)) return false;
            // The same label text means the same item in both styles except for the holder.
            const std::string& label = general ? c.general[hit->item] : c.tamarask[hit->item];
            if (label.empty() || line.compare(left.size(), label.size(), label) != 0) return false;
            const std::string tail = right + c.fullSpace;
            if (line.compare(hit->end, tail.size(), tail) != 0) return false;
            std::string value(line.substr(hit->end + tail.size()));
            // Each item is written once at most; a repeated label is no header of ours.
            auto& slot = seen[hit->item];
            if (slot) return false;
            slot = value;
            order.push_back(BasicItemCaption(hit->item));
        }
        for (const BasicItemInfo& row : kBasicItemTable) {
            const auto& value = seen[row.id];
            if (!value) continue;
            if (general && row.id == BasicItem::soft) {
                // SoftName + two spaces + Version: a software name with two spaces in it cannot
                // be told apart; the version is taken from behind the last two spaces.
                const std::size_t at = FindLastText(*value, "  ");
                if (at == std::string::npos) return false;
                p.SoftName = value->substr(0, at);
                p.Version = value->substr(at + 2);
            } else {
                SetBasicItem(p, row.id, *value);
            }
        }
        // A header of the labels both styles share is read as the general style, which never
        // shows the last update date; the first style writes the date whenever there is one.
        // Only a label of its own or a software line without the general style's two spaces
        // before the version shows the first style.
        if (!general) {
            const auto& soft = seen[BasicItem::soft];
            bool own = soft && FindText(*soft, "  ") == std::string::npos;
            for (const std::string_view line : header_) {
                const std::optional<LabelHit> hit = LabelAt(line, left.size());
                own = own || (hit && hit->tamaraskOnly);
            }
            if (!own) return false;
        }
        p.BasicOrder = OrderWithRest(order, DefaultBasicOrder());
        return true;
    }

    std::optional<TitleHit> TitleOf(const ReadMeProject& p, std::string_view line) const {
        const std::string& left = p.Preview.LeftBracket;
        const std::string& right = p.Preview.RightBracket;
        if (line.size() < left.size() + right.size() || !line.starts_with(left) || !line.ends_with(right))
            return std::nullopt;
        const std::string_view field = line.substr(left.size(), line.size() - left.size() - right.size());
        const std::optional<std::string> title = UnpadTitle(field);
        if (!title) return std::nullopt;
        TitleHit hit{std::nullopt, *title};
        const ComposerTexts& c = BuiltinTexts();
        for (const SectionInfo& row : kSectionTable)
            if (!IsFreeSection(row.id) && field == c.sectionTitles[row.id]) hit.fixed = row.id;
        return hit;
    }

    bool ReadBody(ReadMeProject& p) const {
        struct TitledLines {
            TitleHit title;
            Lines lines;
        };
        std::vector<TitledLines> sections;
        for (std::size_t i = 0; i < body_.size();) {
            std::optional<TitleHit> title = TitleOf(p, body_[i]);
            if (!title) return false;
            // The section ends at the empty line that comes before the next title or the end.
            std::size_t end = i + 1;
            while (end < body_.size() &&
                   !(body_[end].empty() && (end + 1 == body_.size() || TitleOf(p, body_[end + 1]))))
                ++end;
            if (end >= body_.size() || end == i + 1) return false;
            sections.push_back({*title, body_.Slice(i + 1, end)});
            i = end + 1;
        }
        // Assign: a fixed title to its section the first time, any other title to the next free one.
        std::vector<Section> target;
        std::size_t freeUsed = 0;
        SectionArray<bool> used;
        for (const TitledLines& s : sections) {
            std::optional<Section> k = s.title.fixed;
            if (!k || used[*k]) {
                if (freeUsed == kFreeSections.size()) return false;
                k = kFreeSections[freeUsed++];
                FreeTitle(p, *k) = s.title.title;
            }
            used[*k] = true;
            target.push_back(*k);
        }
        // The indent: the spaces every line of every indented section starts with.
        std::size_t indent = 10;
        bool anyIndented = false;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (target[i] == Section::history) continue;
            anyIndented = true;
            for (const std::string_view line : sections[i].lines)
                indent = std::min(indent, LeadingSpaces(line));
        }
        p.Preview.Indent = anyIndented ? static_cast<int>(indent) : 6;

        std::vector<std::string> order;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Section k = target[i];
            const std::size_t cut = k == Section::history ? 0 : indent;
            // A line the composer wrapped comes back as the lines it was shown in: an author's own
            // line that just fills the width looks the same, and joining it would change the text.
            std::string& text = p.SectionText[k];
            for (const std::string_view shown : sections[i].lines)
                AppendLine(text, shown.substr(cut));
            order.push_back(SectionCaption(k));
        }
        p.SectionOrder = OrderWithRest(order, DefaultSectionOrder());
        return true;
    }

    const Lines& L_;
    Lines header_, body_;
};

// ---- Other ReadMes --------------------------------------------------------------------------

bool IsOneOf(const std::vector<std::string>& set, std::string_view ch) {
    return std::find(set.begin(), set.end(), ch) != set.end();
}

// A line of three rule characters or more, or of two full-width ones ("￣￣" under "概要").
bool IsRuleLine(std::string_view line) {
    std::size_t count = 0, bytes = 0;
    for (std::size_t i = 0; i < line.size(); i += CharLength(line, i)) {
        if (IsBlankChar(line, i)) continue;
        const std::string_view ch = line.substr(i, CharLength(line, i));
        if (!IsOneOf(T().ruleChars, ch)) return false;
        ++count;
        bytes += ch.size();
    }
    return count >= 3 || bytes >= 4;
}

bool IsBlankLine(std::string_view line) {
    return TrimAll(line).empty();
}

// A line that ends as a sentence does ("。", "."); a title does not.
bool EndsLikeASentence(std::string_view t) {
    return !t.empty() && IsOneOf(T().sentenceEnds, t.substr(FloorCharBoundary(t, t.size() - 1)));
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A header line naming a basic item: "label : value", "label：value", "【label】value", with
// an optional mark in front.
struct FieldLine {
    std::optional<BasicItem> item;  ///< the basic item the label names
    std::optional<Section> section; ///< otherwise the section it names ("動作環境：Windows 11")
    std::string value;
};
std::optional<FieldLine> ReadFieldLine(std::string_view line) {
    std::string_view t = TrimAll(line);
    for (const std::string& mark : T().fieldMarks)
        if (t.starts_with(mark) && t.size() > mark.size()) {
            t = TrimAll(t.substr(mark.size()));
            break;
        }
    std::string_view label, value;
    bool found = false;
    for (const auto& [l, r] : T().brackets) {
        if (!t.starts_with(l)) continue;
        const std::size_t close = FindText(t, r, l.size());
        if (close == std::string_view::npos) continue;
        label = t.substr(l.size(), close - l.size());
        value = t.substr(close + r.size());
        found = true;
        break;
    }
    if (!found) {
        const std::size_t ascii = FindText(t, ":"), full = FindText(t, T().fullColon);
        const std::size_t at = std::min(ascii, full);
        if (at == std::string_view::npos) return std::nullopt;
        label = t.substr(0, at);
        value = t.substr(at + (at == ascii ? 1 : T().fullColon.size()));
    }
    value = TrimAll(value);
    if (value.starts_with(":")) value = TrimAll(value.substr(1));
    if (value.starts_with(T().fullColon)) value = TrimAll(value.substr(T().fullColon.size()));
    if (value.empty()) return std::nullopt;
    const std::optional<BasicItem> item = FindBasicWord(label);
    const std::optional<Section> section = item ? std::nullopt : FindSectionWord(label);
    if (!item && !section) return std::nullopt;
    return FieldLine{item, section, std::string(value)};
}

// A title that names a section, or one of the titles that go to the free sections.
bool IsKnownTitle(std::string_view title) {
    return FindSectionWord(title) || IsOneOf(T().freeWords, NormaliseTitle(title));
}

// The length of the digit ("1" or "１") at t[at], or 0.
std::size_t DigitAt(std::string_view t, std::size_t at) {
    if (at < t.size() && IsAsciiDigit(t[at])) return 1;
    if (at + 1 < t.size() && static_cast<unsigned char>(t[at]) == 0x82 &&
        static_cast<unsigned char>(t[at + 1]) >= 0x4F && static_cast<unsigned char>(t[at + 1]) <= 0x58)
        return 2;
    return 0;
}

// A numbered title ("1. 動作環境", "１．はじめに", "0. Files", "2-1. 起動"): the title after
// the number, and whether the number has a dash (a subtitle's). "1.2" is a version, not one.
struct Numbered {
    std::string_view title;
    bool sub = false;
};
std::optional<Numbered> ReadNumbered(std::string_view t) {
    std::size_t i = 0;
    bool sub = false;
    for (;;) {
        if (!DigitAt(t, i)) return std::nullopt;
        while (const std::size_t n = DigitAt(t, i))
            i += n;
        if (i + 1 < t.size() && t[i] == '-' && DigitAt(t, i + 1)) {
            sub = true;
            ++i;
            continue;
        }
        break;
    }
    std::string_view rest = t.substr(i);
    if (rest.starts_with(".") || rest.starts_with(")"))
        rest.remove_prefix(1);
    else if (rest.starts_with(T().fullStop) || rest.starts_with(T().fullParen))
        rest.remove_prefix(2);
    else
        return std::nullopt;
    if (DigitAt(rest, 0)) return std::nullopt;
    rest = TrimAll(rest);
    if (rest.empty()) return std::nullopt;
    return Numbered{rest, sub};
}

// A date ("2026/11/30", "2026-11-30", "2026年") or a version ("Version 3.0", "Ver1.2", "v0.7",
// "バージョン 2.1", "3.0.1 (...)") at the start of a line, after a list mark; or a full date
// anywhere in it. The titles of a change log are such lines.
bool IsDateOrVersionLine(std::string_view line) {
    std::string_view t = TrimAll(line);
    t = t.substr(0, FloorCharBoundary(t, 200)); // a title's length is plenty
    for (std::string_view mark : {std::string_view("*"), std::string_view("-"), std::string_view("+"),
                                  std::string_view(T().middleDot)})
        if (t.starts_with(mark)) {
            t = TrimAll(t.substr(mark.size()));
            break;
        }
    const std::string lower = LowerAsciiLetters(t);
    const auto digitsAt = [&](std::size_t at, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k)
            if (at + k >= lower.size() || !IsAsciiDigit(lower[at + k])) return false;
        return true;
    };
    const auto dateAt = [&](std::size_t at) {
        return digitsAt(at, 4) && at + 5 < lower.size() &&
               ((std::string_view("-/.").find(lower[at + 4]) != std::string_view::npos &&
                 digitsAt(at + 5, 1)) ||
                std::string_view(lower).substr(at + 4).starts_with(T().year));
    };
    if (dateAt(0)) return true;
    for (std::string_view word : {std::string_view("version"), std::string_view("ver"), std::string_view("v"),
                                  std::string_view(T().versionWord)}) {
        if (!lower.starts_with(word)) continue;
        std::size_t at = word.size();
        while (at < lower.size() && (lower[at] == '.' || lower[at] == ' '))
            ++at;
        if (digitsAt(at, 1)) return true;
    }
    std::size_t at = 0;
    while (digitsAt(at, 1))
        ++at;
    if (at > 0 && at + 1 < lower.size() && lower[at] == '.' && digitsAt(at + 1, 1)) return true;
    for (std::size_t i = 1; i + 6 < lower.size(); ++i)
        if (!IsAsciiDigit(lower[i - 1]) && dateAt(i) && IsCharBoundary(lower, i) &&
            std::string_view("-/").find(lower[i + 4]) != std::string_view::npos)
            return true;
    return false;
}

// The kinds of title line: one per bracket pair, one per mark, numbered titles (and subtitles
// with a dash), text underlined, framed by rules above and below or in a box, and bare titles
// (a short line after an empty line with indented text under it).
constexpr int kUnderlinedKind = 100, kFramedKind = 101, kBoxedKind = 102;
constexpr int kMarkKind = 200;
constexpr int kNumberedKind = 300, kSubNumberedKind = 301;
constexpr int kBareKind = 400;

struct Candidate {
    std::size_t line;
    int kind;
    std::string title; ///< the title without brackets, mark, number, frame or blanks
};

std::optional<Candidate> TitleCandidate(const Lines& L, std::size_t i) {
    const std::string_view line = L[i];
    if (IsBlankLine(line) || IsRuleLine(line) || ReadFieldLine(line)) return std::nullopt;
    const std::string_view t = TrimAll(line);
    if (EndsLikeASentence(t)) return std::nullopt;
    const bool indented = IsBlankChar(line, 0);
    const bool ruleAbove = i > 0 && IsRuleLine(L[i - 1]),
               ruleBelow = i + 1 < L.size() && IsRuleLine(L[i + 1]);
    const bool afterBlank = i == 0 || IsBlankLine(L[i - 1]);
    for (const std::string& side : T().boxSides)
        if (ruleAbove && ruleBelow && t.size() > 2 * side.size() && t.starts_with(side) &&
            EndsWithText(t, side)) {
            const std::string_view inner = TrimAll(t.substr(side.size(), t.size() - 2 * side.size()));
            if (!inner.empty()) return Candidate{i, kBoxedKind, std::string(inner)};
        }
    if (!indented) {
        for (std::size_t b = 0; b < T().brackets.size(); ++b) {
            const auto& [l, r] = T().brackets[b];
            if (t.size() <= l.size() + r.size() || !t.starts_with(l) || !EndsWithText(t, r)) continue;
            const std::string_view inner = t.substr(l.size(), t.size() - l.size() - r.size());
            if (FindText(inner, l) != std::string_view::npos || FindText(inner, r) != std::string_view::npos)
                continue;
            if (TrimAll(inner).empty()) continue;
            return Candidate{i, static_cast<int>(b), std::string(TrimAll(inner))};
        }
        for (std::size_t m = 0; m < T().marks.size(); ++m) {
            const std::string& mark = T().marks[m];
            if (!t.starts_with(mark)) continue;
            const std::string_view rest = TrimAll(t.substr(mark.size()));
            if (rest.empty() || rest.size() > 40) continue;
            return Candidate{i, kMarkKind + static_cast<int>(m), std::string(rest)};
        }
        // A numbered title stands after an empty line or a rule; lines numbered one after
        // another are a list.
        if (const std::optional<Numbered> n = ReadNumbered(t);
            n && n->title.size() <= 40 && (afterBlank || ruleAbove) &&
            !(i + 1 < L.size() && ReadNumbered(TrimAll(L[i + 1]))))
            return Candidate{i, n->sub ? kSubNumberedKind : kNumberedKind, std::string(n->title)};
    }
    // Underlined (or framed): a short line with a rule line under it, after an empty line, a
    // rule line or the start.
    if (ruleBelow && (afterBlank || ruleAbove) && t.size() <= 60) {
        std::string title(t);
        for (const auto& [l, r] : T().brackets)
            if (title.size() > l.size() + r.size() && title.starts_with(l) && EndsWithText(title, r)) {
                title = std::string(
                    TrimAll(std::string_view(title).substr(l.size(), title.size() - l.size() - r.size())));
                break;
            }
        return Candidate{i, ruleAbove ? kFramedKind : kUnderlinedKind, title};
    }
    // A bare title: short, after an empty line, with indented text right under it; not an item
    // of a list.
    if (!indented && afterBlank && t.size() <= 40 && i + 1 < L.size() && !IsBlankLine(L[i + 1]) &&
        IsBlankChar(L[i + 1], 0) && !t.starts_with(T().middleDot) &&
        std::string_view("-*+#>|(").find(t[0]) == std::string_view::npos)
        return Candidate{i, kBareKind, std::string(t)};
    return std::nullopt;
}

} // namespace

std::vector<TitleInText> TitlesInText(std::string_view cp932Text) {
    const Lines L(cp932Text);
    std::vector<TitleInText> out;
    const auto startsABlock = [&](std::size_t i) { return i == 0 || IsBlankLine(L[i - 1]); };
    for (std::size_t i = 0; i < L.size(); ++i) {
        // Where a title stands: its first line (the rule above it, if any) starts the text or
        // follows an empty line. Checked first: it rules out most lines cheaply.
        bool ruleAbove = false;
        if (!startsABlock(i)) {
            if (!IsRuleLine(L[i - 1]) || !startsABlock(i - 1)) continue;
            ruleAbove = true;
        }
        const std::optional<Candidate> c = TitleCandidate(L, i);
        // Marked shapes only. "※" opens a note in running text far more often than a title.
        if (!c || c->kind >= kNumberedKind ||
            (c->kind >= kMarkKind &&
             std::string_view(kTitleMarks[static_cast<std::size_t>(c->kind - kMarkKind)]) == "※"))
            continue;
        out.push_back({i, c->title, ruleAbove, i + 1 < L.size() && IsRuleLine(L[i + 1])});
    }
    return out;
}

namespace {

// The section text of the lines from..to of L that keep(i) takes: without the blank lines at
// both ends and without the indent they all share, blank lines empty; count is how many lines
// it has. Lines marked in titleLines (titles kept as text) stand at the left edge and do not
// count for the indent. Two passes over the lines rather than a copy of them.
template <typename Keep>
std::string TidySection(const Lines& L, std::size_t from, std::size_t to, Keep&& keep, std::size_t& count,
                        const std::vector<bool>& titleLines = {}) {
    const auto isTitle = [&](std::size_t i) { return i < titleLines.size() && titleLines[i]; };
    std::size_t first = to, last = from, indent = std::string::npos;
    for (std::size_t i = from; i < to; ++i) {
        if (!keep(i)) continue;
        const std::string_view line = L[i];
        if (IsBlankLine(line)) continue;
        first = std::min(first, i);
        last = i + 1;
        if (!isTitle(i)) indent = std::min(indent, LeadingSpaces(line));
    }
    std::string text;
    count = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (!keep(i)) continue;
        const std::string_view line = L[i];
        AppendLine(text, IsBlankLine(line) ? std::string_view()
                         : isTitle(i)      ? TrimAll(line)
                                           : line.substr(std::min(indent, line.size())));
        ++count;
    }
    return text;
}

// The name and version a ReadMe's first line shows: "w3m: WWW wo Miru Tool  version 0.5.3",
// "日本語入力システム『かんな』Version 3.6 について", "C/Migemoライブラリ説明書",
// "☆★☆ らくがき帳 ☆★☆", "│ フォトリネーム Ver 1.05 │"; or a software name shown with its
// version ("ClipTool Ver.2.0.1"). The version is its number alone, and only when it ends the
// line.
struct NameAndVersion {
    std::string name, version;
};
// The longest line read as a ReadMe's heading, or a name shown with its version.
constexpr std::size_t kShortLine = 80;
NameAndVersion ReadNameAndVersion(std::string_view line) {
    std::string_view t = TrimAll(line);
    if (t.size() > kShortLine) return {std::string(t), {}};
    // Box sides, marks and rule characters around it.
    const auto decoration = [](std::string_view ch) {
        return IsOneOf(T().boxSides, ch) || IsOneOf(T().marks, ch) || IsOneOf(T().ruleChars, ch);
    };
    while (!t.empty() && decoration(t.substr(0, CharLength(t, 0))))
        t = TrimAll(t.substr(CharLength(t, 0)));
    while (!t.empty() && decoration(t.substr(FloorCharBoundary(t, t.size() - 1))))
        t = TrimAll(t.substr(0, FloorCharBoundary(t, t.size() - 1)));
    for (bool cut = true; cut;) {
        cut = false;
        const std::string lower = LowerAsciiLetters(t);
        for (const std::string& suffix : T().headingSuffixes)
            if (t.size() > suffix.size() && EndsWithText(lower, suffix)) {
                t = TrimAll(t.substr(0, t.size() - suffix.size()));
                cut = true;
                break;
            }
    }
    NameAndVersion out;
    // The version: a word for it and a number, or a dotted number after a blank, at the end.
    const std::string lower = LowerAsciiLetters(t);
    for (std::size_t at = 0; at < lower.size() && out.version.empty(); at += CharLength(lower, at)) {
        if (at > 0) {
            const std::size_t prev = FloorCharBoundary(lower, at - 1);
            if (at - prev == 1 &&
                (IsAsciiLetter(lower[prev]) || IsAsciiDigit(lower[prev]) || lower[prev] == '.'))
                continue;
        }
        std::size_t number = std::string::npos;
        for (std::string_view word : {std::string_view("version"), std::string_view("ver"),
                                      std::string_view("v"), std::string_view(T().versionWord)})
            if (std::string_view(lower).substr(at).starts_with(word)) {
                number = at + word.size();
                while (number < lower.size() && (lower[number] == '.' || IsBlankChar(lower, number)))
                    number += CharLength(lower, number);
                break;
            }
        if (number == std::string::npos && at > 0 && IsBlankChar(lower, FloorCharBoundary(lower, at - 1)) &&
            IsAsciiDigit(lower[at]) && lower.rfind('.') > at && lower.rfind('.') != std::string::npos)
            number = at;
        if (number == std::string::npos || number >= lower.size() || !IsAsciiDigit(lower[number])) continue;
        std::size_t end = number;
        while (end < lower.size() && (IsAsciiDigit(lower[end]) || IsAsciiLetter(lower[end]) ||
                                      lower[end] == '.' || lower[end] == '-'))
            ++end;
        if (end != lower.size()) continue;
        out.version = std::string(t.substr(number));
        t = TrimAll(t.substr(0, at));
    }
    // The name: what quotation marks hold, else what stands before ": " or " - ".
    for (std::size_t q = 0; q + 1 < T().namedIn.size(); q += 2) {
        const std::string &open = T().namedIn[q], &close = T().namedIn[q + 1];
        const std::size_t from = FindText(t, open);
        const std::size_t to = from == std::string::npos ? from : FindText(t, close, from);
        if (to != std::string::npos && to > from + open.size()) {
            t = TrimAll(t.substr(from + open.size(), to - from - open.size()));
            break;
        }
    }
    for (std::string_view separator : {std::string_view(": "), std::string_view(" - ")})
        if (const std::size_t at = FindText(t, separator); at != std::string::npos && at > 0)
            t = TrimAll(t.substr(0, at));
    out.name = std::string(t);
    return out;
}

// Titles the summary names one by one.
constexpr std::size_t kSummaryTitles = 30;

// "a、b、c" of the first kSummaryTitles different titles, "、..." when there are more.
std::string ListTitles(const std::vector<std::string>& titles) {
    std::vector<std::string> listed;
    for (const std::string& t : titles)
        if (listed.size() <= kSummaryTitles && std::find(listed.begin(), listed.end(), t) == listed.end())
            listed.push_back(t);
    std::string list;
    for (std::size_t i = 0; i < listed.size() && i < kSummaryTitles; ++i)
        list += (list.empty() ? "" : T().comma) + listed[i];
    return list + (listed.size() > kSummaryTitles ? T().comma + "..." : "");
}

class OtherReader {
  public:
    OtherReader(const Lines& lines, std::vector<std::string>& summary) : L_(lines), summary_(summary) {}

    ReadMeProject Read() {
        ReadMeProject p = EmptyRecord();
        std::vector<Candidate> titles = Titles();
        // The first line of text: not a rule, nor only the sides of a box.
        heading_ = 0;
        while (heading_ < L_.size() && (IsBlankLine(L_[heading_]) || IsRuleLine(L_[heading_]) ||
                                        ReadNameAndVersion(L_[heading_]).name.empty()))
            ++heading_;
        if (IsChangeLog(titles)) {
            ReadChangeLog(p);
            return p;
        }
        std::vector<std::string> keptAsText;
        KeepOnlyTitlesOfTheirOwn(titles, keptAsText);
        // Titles in brackets or behind a mark keep their look: the project takes that pair.
        if (!titles.empty() && titles[0].kind < kUnderlinedKind) {
            const auto& [l, r] = T().brackets[static_cast<std::size_t>(titles[0].kind)];
            p.Preview.LeftBracket = l;
            p.Preview.RightBracket = r;
        } else if (!titles.empty() && titles[0].kind >= kMarkKind && titles[0].kind < kNumberedKind) {
            p.Preview.LeftBracket = T().marks[static_cast<std::size_t>(titles[0].kind - kMarkKind)];
            p.Preview.RightBracket.clear();
        }
        const std::size_t firstTitle = titles.empty() ? L_.size() : titles[0].line;

        // The rules that underline, overline or frame a title or the ReadMe's own heading go
        // with it; every other rule line is text.
        frame_.assign(L_.size(), false);
        const auto frameAround = [&](std::size_t line) {
            if (line > 0 && IsRuleLine(L_[line - 1])) frame_[line - 1] = true;
            if (line + 1 < L_.size() && IsRuleLine(L_[line + 1])) frame_[line + 1] = true;
        };
        for (const Candidate& title : titles)
            frameAround(title.line);
        if (heading_ < firstTitle) frameAround(heading_);

        // The header block and the text before the first title. A header line naming a
        // section gives that section its first line.
        std::vector<bool> intro(firstTitle); // the lines of the text before the first title
        std::vector<std::string> order;
        SectionArray<bool> used;
        BasicItemArray<bool> filled;
        int leftOver = 0;
        for (std::size_t i = 0; i < firstTitle; ++i) {
            const std::string_view line = L_[i];
            if (frame_[i]) continue;
            const std::optional<FieldLine> field = ReadFieldLine(line);
            if (field && field->item && !filled[*field->item]) {
                filled[*field->item] = true;
                SetBasicItem(p, *field->item, field->value);
                // No longer than the field will hold (CutOverlongFields).
                summary_.push_back(
                    T().field + BasicItemCaption(*field->item) + T().arrow +
                    field->value.substr(0, FloorCharBoundary(field->value, kIniValueMaxBytes)));
                // The project keeps no last update date: the line stays as text.
                intro[i] = *field->item == BasicItem::update;
                continue;
            }
            if (field && field->section && field->section != Section::introduction) {
                const Section k = *field->section;
                p.SectionText[k] += field->value + "\r\n";
                if (!used[k]) order.push_back(SectionCaption(k));
                used[k] = true;
                summary_.push_back(T().headerLine + std::string(TrimAll(line)) + T().titleClose + T().to +
                                   SectionCaption(k));
                continue;
            }
            if (field) ++leftOver;
            intro[i] = true;
        }
        ReadNameFromHeading(p, firstTitle);
        std::size_t introLines = 0;
        p.SectionText[Section::introduction] = TidySection(
            L_, 0, firstTitle, [&](std::size_t i) { return intro[i]; }, introLines);
        if (introLines > 0) {
            used[Section::introduction] = true;
            order.insert(order.begin(), SectionCaption(Section::introduction));
            summary_.push_back(T().before + T().to + SectionCaption(Section::introduction) + T().open +
                               std::to_string(introLines) + T().lines);
        }
        if (leftOver > 0) summary_.push_back(T().notField + std::to_string(leftOver) + T().notFieldTail);

        // The sections.
        std::size_t freeUsed = 0;
        std::vector<std::string> unknown;
        for (std::size_t t = 0; t < titles.size(); ++t) {
            const Candidate& title = titles[t];
            std::size_t from = title.line + 1, to = t + 1 < titles.size() ? titles[t + 1].line : L_.size();
            std::size_t bodyLines = 0;
            const std::string body = TidySection(
                L_, from, to, [&](std::size_t i) { return !frame_[i]; }, bodyLines, keptTitleLines_);

            const std::optional<Section> named = FindSectionWord(title.title);
            Section k = named.value_or(kFreeSections.back());
            bool keepTitle = false;
            if (!named) {
                unknown.push_back(title.title);
                // KeepOnlyTitlesOfTheirOwn left no more titles than free sections; past them, the
                // title would stay in the text.
                if (freeUsed < kFreeSections.size()) {
                    k = kFreeSections[freeUsed++];
                    FreeTitle(p, k) = title.title;
                } else {
                    keepTitle = true;
                }
            } else if (used[k]) {
                keepTitle = true;
            }
            std::string& text = p.SectionText[k];
            if (keepTitle) {
                if (!text.empty()) AppendLine(text, {});
                AppendLine(text, TrimAll(L_[title.line]));
                text += body;
            } else {
                text = body;
            }
            if (!used[k]) order.push_back(SectionCaption(k));
            used[k] = true;
            // A message box holds a screenful: past that the titles are only counted.
            if (t < kSummaryTitles)
                summary_.push_back(T().titleOpen + title.title + T().titleClose + T().to + SectionCaption(k) +
                                   (keepTitle          ? T().appended
                                    : IsFreeSection(k) ? T().freeTail
                                                       : std::string()) +
                                   T().open + std::to_string(bodyLines) + T().lines);
        }
        if (titles.size() > kSummaryTitles)
            summary_.push_back(T().moreOpen + std::to_string(titles.size() - kSummaryTitles) + T().moreClose);
        if (!unknown.empty()) summary_.push_back(T().unknown + ListTitles(unknown));
        if (!keptAsText.empty()) summary_.push_back(T().keptTitles + ListTitles(keptAsText));
        p.SectionOrder = OrderWithRest(order, DefaultSectionOrder());
        return p;
    }

  private:
    // The title lines: candidates of the kind that names the most known sections (ties: the
    // kind seen first; with no known title at all, the kind seen most often). A kind counts
    // only when it appears twice or names a known section: one stray "《…》" line is text.
    std::vector<Candidate> Titles() const {
        std::vector<Candidate> all;
        for (std::size_t i = 0; i < L_.size(); ++i)
            if (std::optional<Candidate> c = TitleCandidate(L_, i)) all.push_back(*c);
        std::vector<int> kinds;
        for (const Candidate& c : all)
            if (std::find(kinds.begin(), kinds.end(), c.kind) == kinds.end()) kinds.push_back(c.kind);
        int best = -1;
        std::pair<int, int> bestScore{-1, -1};
        for (int kind : kinds) {
            std::pair<int, int> score{0, 0};
            for (const Candidate& c : all)
                if (c.kind == kind) {
                    ++score.second;
                    if (IsKnownTitle(c.title)) ++score.first;
                }
            if (score.first == 0 && score.second < 2) continue;
            if (score > bestScore) {
                bestScore = score;
                best = kind;
            }
        }
        std::vector<Candidate> out;
        for (const Candidate& c : all)
            if (c.kind == best) out.push_back(c);
        // The ReadMe's own heading ("Foo Sync 3.0" over a rule) on its first line of text opens
        // no section: it stays with the text before the first title, and so does the header
        // block under it.
        std::size_t firstText = 0;
        while (firstText < L_.size() && (IsBlankLine(L_[firstText]) || IsRuleLine(L_[firstText])))
            ++firstText;
        if (!out.empty() && out[0].line == firstText && !FindSectionWord(out[0].title))
            out.erase(out.begin());
        return out;
    }

    // A change log (NEWS, ChangeLog, 更新履歴.txt): most of its titles, or with fewer than two
    // titles most of its paragraphs, begin with a version or a date, and no title names another
    // section.
    bool IsChangeLog(const std::vector<Candidate>& titles) const {
        std::size_t dated = 0, all = 0;
        if (titles.size() >= 2) {
            for (const Candidate& title : titles) {
                const std::optional<Section> k = FindSectionWord(title.title);
                if ((k && k != Section::history) || IsOneOf(T().freeWords, NormaliseTitle(title.title)))
                    return false;
                dated += IsDateOrVersionLine(title.title);
            }
            all = titles.size();
        } else {
            for (std::size_t i = 0; i < L_.size(); ++i) {
                const std::string_view line = L_[i];
                if (IsBlankLine(line) || IsRuleLine(line) || IsBlankChar(line, 0) ||
                    (i > 0 && !IsBlankLine(L_[i - 1])))
                    continue;
                ++all;
                dated += IsDateOrVersionLine(line);
            }
        }
        return dated >= 2 && dated * 2 > all;
    }

    // A change log goes to the history whole, its version lines and their rules included.
    void ReadChangeLog(ReadMeProject& p) {
        if (heading_ < L_.size() && !IsDateOrVersionLine(L_[heading_]))
            p.SoftName = ReadNameAndVersion(L_[heading_]).name;
        std::size_t count = 0;
        p.SectionText[Section::history] = TidySection(
            L_, 0, L_.size(), [](std::size_t) { return true; }, count);
        p.SectionOrder = OrderWithRest({SectionCaption(Section::history)}, DefaultSectionOrder());
        summary_.push_back(T().changeLog + T().to + SectionCaption(Section::history) + T().open +
                           std::to_string(count) + T().lines);
    }

    // Titles with no text under them, and titles of no section past the three free sections,
    // stay in the text as lines (with their rules) and are named in keptAsText.
    void KeepOnlyTitlesOfTheirOwn(std::vector<Candidate>& titles, std::vector<std::string>& keptAsText) {
        keptTitleLines_.assign(L_.size(), false);
        std::vector<Candidate> kept;
        std::size_t unknown = 0;
        for (std::size_t t = 0; t < titles.size(); ++t) {
            const std::size_t end = t + 1 < titles.size() ? titles[t + 1].line : L_.size();
            bool hasText = false;
            for (std::size_t i = titles[t].line + 1; i < end && !hasText; ++i)
                hasText =
                    !IsBlankLine(L_[i]) && !(IsRuleLine(L_[i]) && (i == titles[t].line + 1 || i + 1 == end));
            const bool ofItsOwn = FindSectionWord(titles[t].title) || unknown < kFreeSections.size();
            if (hasText && ofItsOwn) {
                unknown += !FindSectionWord(titles[t].title);
                kept.push_back(titles[t]);
            } else {
                keptAsText.push_back(titles[t].title);
                keptTitleLines_[titles[t].line] = true;
            }
        }
        titles = std::move(kept);
    }

    // Without a software name in the header, the ReadMe's first line of text gives it (and
    // the version, when none was given) when it stands on its own; a software name shown with
    // its version is split.
    void ReadNameFromHeading(ReadMeProject& p, std::size_t firstTitle) const {
        NameAndVersion found;
        if (!p.SoftName.empty()) {
            if (p.SoftName.size() > kShortLine) return; // no name shown with its version
            found = ReadNameAndVersion(p.SoftName);
            if (found.version.empty() || found.name.empty()) return;
        } else {
            if (heading_ >= firstTitle) return;
            const std::string_view line = L_[heading_];
            const std::size_t next = heading_ + 1;
            if (ReadFieldLine(line) || EndsLikeASentence(TrimAll(line)) || IsDateOrVersionLine(line) ||
                TrimAll(line).size() > kShortLine)
                return;
            if (next < L_.size() && !IsBlankLine(L_[next]) && !IsRuleLine(L_[next]) &&
                !ReadFieldLine(L_[next]))
                return;
            found = ReadNameAndVersion(line);
        }
        p.SoftName = found.name;
        if (p.Version.empty()) p.Version = found.version;
    }

    const Lines& L_;
    std::vector<std::string>& summary_;
    std::size_t heading_ = 0;          // the first line of text
    std::vector<bool> frame_;          // the rule lines that go with a title
    std::vector<bool> keptTitleLines_; // the lines of titles kept as text
};

// "U+301C" for the first character of utf8.
std::string CodePointName(std::string_view utf8) {
    const unsigned char c = utf8.empty() ? 0 : static_cast<unsigned char>(utf8[0]);
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len && k < utf8.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string Replace(std::string text, std::string_view from, const std::string& to) {
    const std::size_t at = FindText(text, from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every single-line field keeps what its input takes (the INI reader keeps no more when the
// project is opened): a longer value is cut on a character boundary, and the summary says so.
// (No reading takes a longer bracket than its input does.)
std::vector<std::string> CutOverlongFields(ReadMeProject& p) {
    struct Field {
        std::string name; // as the summary names it (CP932)
        std::string* value;
        std::size_t maxBytes;
    };
    std::vector<Field> fields;
    auto add = [&](const FieldInfo& row) {
        fields.push_back({row.summaryName ? Sjis(row.summaryName) : FieldCaption(row.id),
                          &FieldText(p, row.id), row.maxBytes});
    };
    // The basic items first, then their parts and the other typed fields.
    for (const BasicItemInfo& item : kBasicItemTable)
        add(kProjectFields[BasicItemField(item.id)]);
    for (const FieldInfo& row : kProjectFields)
        if (IsTypedField(row.id) && !(row.item && BasicItemField(*row.item) == row.id)) add(row);
    std::vector<std::string> notes;
    for (const Field& f : fields) {
        if (f.value->size() <= f.maxBytes) continue;
        f.value->resize(FloorCharBoundary(*f.value, f.maxBytes));
        notes.push_back(f.name + T().cutOpen + std::to_string(f.maxBytes) + T().cutClose);
    }
    return notes;
}

} // namespace

void SplitArchiveName(const std::string& shown, std::string& name, std::string& ext) {
    std::size_t at = FindLastText(shown, ".");
    if (at == std::string::npos || at == 0)
        at = shown.empty() ? 0 : FloorCharBoundary(shown, shown.size() - 1);
    if (at == 0 && shown.size() >= 2) at = 1;
    name = shown.substr(0, at);
    ext = shown.substr(at);
}

ImportResult ImportReadMe(std::string_view bytes) {
    ImportResult r;
    DecodedText decoded = DecodeForeignText(bytes);
    r.encoding = decoded.encoding;
    if (!decoded.ok) {
        r.ok = false;
        r.message = decoded.bomlessUtf16 ? T().bomless
                    : decoded.badCharacter.empty()
                        ? Replace(T().malformed, "%e", TextEncodingName(decoded.encoding))
                        : Replace(Replace(T().badChar, "%s", std::to_string(decoded.badLine)), "%c",
                                  CodePointName(decoded.badCharacter));
        return r;
    }
    std::string& text = decoded.text;
    if (text.find('\0') != std::string::npos) {
        r.ok = false;
        r.message = T().nul;
        return r;
    }
    // An end-of-file mark of old editors.
    if (text.ends_with('\x1A')) text.pop_back();
    const Lines lines(text);

    std::vector<std::string> summary;
    summary.push_back(T().encoding + TextEncodingName(decoded.encoding));
    if (std::optional<ImportResult> own = OwnReader(lines).Read()) {
        own->encoding = decoded.encoding;
        const std::vector<std::string> cuts = CutOverlongFields(own->project);
        const ReadMeProject& p = own->project;
        summary.push_back(T().own + p.Preview.Style + T().ownTail);
        for (const std::string& caption : p.BasicOrder) {
            const std::optional<BasicItem> k = FindBasicItemByCaption(caption);
            if (!k || k == BasicItem::update) continue;
            const std::string shown = ShownItem(p, *k);
            if (!shown.empty()) summary.push_back(T().field + caption + T().arrow + shown);
        }
        if (!p.LastUpDate.empty()) summary.push_back(T().date + p.LastUpDate);
        for (const std::string& caption : p.SectionOrder) {
            const std::optional<Section> k = FindSectionByCaption(caption);
            if (!k || p.SectionText[*k].empty()) continue;
            const std::string title = IsFreeSection(*k) ? FreeTitle(p, *k) : caption;
            summary.push_back(T().titleOpen + title + T().titleClose + T().to + caption + T().open +
                              std::to_string(Lines(p.SectionText[*k]).size()) + T().lines);
        }
        summary.push_back(T().bracket + p.Preview.LeftBracket + " " + p.Preview.RightBracket + "  " +
                          T().indent + std::to_string(p.Preview.Indent));
        summary.insert(summary.end(), cuts.begin(), cuts.end());
        own->summary = std::move(summary);
        return *own;
    }
    summary.push_back(lines.empty() ? T().emptyText : T().other);
    r.project = OtherReader(lines, summary).Read();
    const std::vector<std::string> cuts = CutOverlongFields(r.project);
    summary.insert(summary.end(), cuts.begin(), cuts.end());
    r.summary = std::move(summary);
    return r;
}

ImportResult ImportReadMeFile(const std::filesystem::path& path) {
    const ReadResult file = ReadWholeFile(path);
    if (file.ok()) return ImportReadMe(file.bytes);
    ImportResult r;
    r.ok = false;
    r.message = CannotOpenMessage(path);
    return r;
}

std::string ImportSummaryText(const ImportResult& result) {
    std::string text;
    for (const std::string& line : result.summary)
        text += line + "\r\n";
    return text;
}

ImportCreateOutcome CreateProjectFromImport(ReadMeProject& p, const ProgramFolders& folders,
                                            const std::string& name, const std::string& author,
                                            const std::string& homePage, const std::string& contact,
                                            const ReadMeProject& imported) {
    ReadMeProject content = imported;
    content.LastUpDate = p.LastUpDate;
    if (content.SoftName.empty()) content.SoftName = name;
    content.Producer = author;
    content.HomePage = homePage;
    content.Mailadrs = contact;
    return CreateProjectHolding(p, folders, name, content);
}

} // namespace bw
