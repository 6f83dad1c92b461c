// The ReadMe importer on arbitrary bytes: it never fails but with a message, every field is a
// single line, every section text ends its lines with CR LF, and the record composes.
#include "composer/composer.h"
#include "composer/readme_import.h"
#include "fuzz_check.h"

#include <cstdint>
#include <string>

// The importer must either succeed or fail with a non-empty message; a failed import ends the run
// without checking the project.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bw::ImportResult r = bw::ImportReadMe(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.ok) {
        FUZZ_CHECK(!r.message.empty());
        return 0;
    }
    const bw::ReadMeProject& p = r.project;
    // Each of these fields must hold no CR, LF or NUL. The explicit length 3 keeps the NUL in the
    // search set, which a plain C-string literal would cut off at the first character past LF.
    for (const std::string* field : {&p.SoftName,
                                     &p.Version,
                                     &p.ArcName,
                                     &p.ArcExt,
                                     &p.LastUpDate,
                                     &p.Kind,
                                     &p.Value,
                                     &p.DevLang,
                                     &p.RunTime,
                                     &p.Producer,
                                     &p.CopyRight,
                                     &p.HomePage,
                                     &p.Mailadrs,
                                     &p.Other1Title,
                                     &p.Other2Title,
                                     &p.Other3Title,
                                     &p.Preview.LeftBracket,
                                     &p.Preview.RightBracket,
                                     &p.Preview.HorizLine1,
                                     &p.Preview.HorizLine2})
        FUZZ_CHECK(field->find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    // Each section text is either empty or ends with CR LF, and none holds a NUL byte.
    for (const std::string& text : p.SectionText) {
        FUZZ_CHECK(text.empty() || text.ends_with("\r\n"));
        FUZZ_CHECK(text.find('\0') == std::string::npos);
    }
    // The indent stays within 0 to 10, and the order lists have exactly one entry per section and
    // per basic item.
    FUZZ_CHECK(p.Preview.Indent >= 0 && p.Preview.Indent <= 10);
    FUZZ_CHECK(p.SectionOrder.size() == bw::kSectionCount && p.BasicOrder.size() == bw::kBasicItemCount);
    // Composing the preview from a fresh state with the header chosen from the imported options
    // runs the whole record through the composer; the result is discarded, so only a crash or a
    // failed check shows.
    bw::ComposerState state;
    (void)bw::RefreshPreview(state, p, bw::HeaderChoiceFromOptions(p.Preview), {}); // must not crash
    return 0;
}
