// The import corpus: ReadMe, README, NEWS and ChangeLog files in the styles people write them,
// each beside an expected-result file (tests/data/import/corpus/, written from the UTF-8
// sources in utf8/ by make-corpus.sh). Every file must import with what its expectations say
// and with no line lost: each non-empty line of the source is in the project, or is a title
// that was taken as one, or a rule that framed such a title.

#include "composer/readme_import.h"
#include "text/cp932.h"
#include "text/files.h"
#include "text/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace bw;
namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(BW_TEST_DATA_DIR) / "import" / "corpus";

// One line of an expected-result file: "key: value", the value CP932.
struct Expectation {
    std::string key, value;
};

std::vector<Expectation> ReadExpectations(const std::string& name) {
    const ReadResult file = ReadWholeFile(kCorpus / (name + ".expect"));
    EXPECT_TRUE(file.ok()) << name;
    std::vector<Expectation> out;
    for (const std::string& line : SplitLines(file.bytes)) {
        const std::size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        out.push_back({line.substr(0, colon), Sjis(TrimBlanks(std::string_view(line).substr(colon + 1)))});
    }
    return out;
}

// "CAPTION > TEXT" split at its first " > ".
std::pair<std::string, std::string> SplitArrow(const std::string& value) {
    const std::size_t at = value.find(" > ");
    EXPECT_NE(at, std::string::npos) << Cp932ToDisplayUtf8(value);
    if (at == std::string::npos) return {value, ""};
    return {value.substr(0, at), value.substr(at + 3)};
}

// Without blanks, tabs and full-width spaces at both ends.
std::string Trimmed(std::string_view line) {
    const std::string full = Sjis("　");
    for (;;) {
        line = TrimBlanks(line);
        const std::size_t before = line.size();
        while (line.starts_with(full))
            line.remove_prefix(full.size());
        while (line.size() >= full.size() && line.ends_with(full) && IsCharBoundary(line, line.size() - 2))
            line.remove_suffix(full.size());
        if (line.size() == before) return std::string(line);
    }
}

// A line only of rule and frame characters: three or more, or two full-width ones.
bool IsRule(std::string_view line) {
    static const std::vector<std::string> chars = [] {
        std::vector<std::string> out;
        for (const char* c : {"-", "=", "*", "_", "~", "#", "+", "－", "＝", "＊", "＿", "～", "￣", "─", "━",
                              "┌", "┐", "└", "┘", "┏", "┓", "┗", "┛",  "■",  "□",  "◆",  "◇",  "★",  "☆"})
            out.push_back(Sjis(c));
        return out;
    }();
    const std::string t = Trimmed(line);
    std::size_t count = 0;
    for (std::size_t i = 0; i < t.size(); i += CharLength(t, i)) {
        const std::string ch = t.substr(i, CharLength(t, i));
        if (ch == " ") continue;
        if (std::find(chars.begin(), chars.end(), ch) == chars.end()) return false;
        count += ch.size() == 2 ? 2 : 1;
    }
    return count >= 3;
}

std::vector<std::string> CorpusNames() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(kCorpus))
        if (e.path().extension() == ".expect") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ImportCorpus : public testing::TestWithParam<std::string> {};

TEST_P(ImportCorpus, ImportsAsExpectedWithNoLineLost) {
    const std::string name = GetParam();
    const ReadResult file = ReadWholeFile(kCorpus / name);
    ASSERT_TRUE(file.ok()) << name;
    const ImportResult r = ImportReadMe(file.bytes);
    ASSERT_TRUE(r.ok) << Cp932ToDisplayUtf8(r.message);
    const ReadMeProject& p = r.project;
    const std::string summary = ImportSummaryText(r);
    SCOPED_TRACE("summary:\n" + Cp932ToDisplayUtf8(summary));

    std::vector<std::string> titles; // the title texts the file expects to be taken
    for (const auto& [key, value] : ReadExpectations(name)) {
        const auto field = [&, &key = key]() -> const std::string* {
            if (key == "name") return &p.SoftName;
            if (key == "version") return &p.Version;
            if (key == "author") return &p.Producer;
            if (key == "homepage") return &p.HomePage;
            if (key == "contact") return &p.Mailadrs;
            return nullptr;
        }();
        if (field) {
            EXPECT_EQ(Cp932ToDisplayUtf8(*field), Cp932ToDisplayUtf8(value)) << key;
        } else if (key == "read-as") {
            EXPECT_EQ(Cp932ToDisplayUtf8(TextEncodingName(r.encoding)), Cp932ToDisplayUtf8(value));
        } else if (key == "title") {
            const auto [title, caption] = SplitArrow(value);
            titles.push_back(title);
            const std::string said = Sjis("見出し「") + title + Sjis("」 → ") + caption;
            EXPECT_TRUE(summary.starts_with(said) || summary.find("\n" + said) != std::string::npos)
                << Cp932ToDisplayUtf8(said);
        } else if (key == "free") {
            const auto [caption, title] = SplitArrow(value);
            const std::optional<Section> k = FindSectionByCaption(caption);
            ASSERT_TRUE(k && IsFreeSection(*k)) << Cp932ToDisplayUtf8(caption);
            EXPECT_EQ(Cp932ToDisplayUtf8(FreeTitle(p, *k)), Cp932ToDisplayUtf8(title));
        } else if (key == "line") {
            const auto [caption, line] = SplitArrow(value);
            const std::optional<Section> k = FindSectionByCaption(caption);
            ASSERT_TRUE(k) << Cp932ToDisplayUtf8(caption);
            std::vector<std::string> lines;
            for (const std::string& l : SplitLines(p.SectionText[*k]))
                lines.push_back(Trimmed(l));
            EXPECT_NE(std::find(lines.begin(), lines.end(), Trimmed(line)), lines.end())
                << Cp932ToDisplayUtf8(caption) << " lacks " << Cp932ToDisplayUtf8(line);
        }
    }

    // No line lost, judged on the UTF-8 source rather than on what the importer decoded.
    const ReadResult source = ReadWholeFile(kCorpus / "utf8" / name);
    ASSERT_TRUE(source.ok());
    const std::vector<std::string> lines = SplitLines(Sjis(source.bytes));
    std::vector<std::string> kept;
    for (const std::string& text : p.SectionText)
        for (const std::string& l : SplitLines(text))
            kept.push_back(Trimmed(l));
    const std::vector<std::string> fields = {
        p.SoftName, p.Version,  p.ArcName + p.ArcExt, p.LastUpDate, p.Kind,    p.DevLang,
        p.RunTime,  p.Producer, p.CopyRight,          p.HomePage,   p.Mailadrs};
    const auto isTitle = [&](const std::string& line) {
        const std::string t = Trimmed(line);
        return std::any_of(titles.begin(), titles.end(), [&](const std::string& title) {
            return t.find(title) != std::string::npos && t.size() <= title.size() + 16;
        });
    };
    std::size_t heading = 0;
    while (heading < lines.size() && (Trimmed(lines[heading]).empty() || IsRule(lines[heading])))
        ++heading;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t = Trimmed(lines[i]);
        if (t.empty() || std::find(kept.begin(), kept.end(), t) != kept.end() || isTitle(lines[i])) continue;
        if (std::any_of(fields.begin(), fields.end(),
                        [&](const std::string& f) { return !f.empty() && t.ends_with(f); }))
            continue;
        // A header line whose value began a section ("動作環境：Windows 11").
        const std::size_t colon = std::min(t.find(':'), t.find(Sjis("：")));
        if (colon != std::string::npos &&
            std::find(kept.begin(), kept.end(),
                      Trimmed(t.substr(t.find(':') == colon ? colon + 1 : colon + 2))) != kept.end())
            continue;
        // A rule that framed a title (or the heading on the first line of text) goes with it.
        const auto frames = [&](std::size_t j) { return j == heading || isTitle(lines[j]); };
        if (IsRule(lines[i]) && ((i > 0 && frames(i - 1)) || (i + 1 < lines.size() && frames(i + 1))))
            continue;
        ADD_FAILURE() << "line " << i + 1 << " lost: " << Cp932ToDisplayUtf8(lines[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ImportCorpus, testing::ValuesIn(CorpusNames()),
                         [](const testing::TestParamInfo<std::string>& name) {
                             std::string id = name.param;
                             std::replace_if(
                                 id.begin(), id.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return id;
                         });

} // namespace
