// Pictures of the basic-items page and of the version, basic settings and version information
// dialogs, for looking at the layout: basic_screenshots OUTPUT_FOLDER (run under a real X
// server, scripts/screenshots.sh).

#include "gui/app/BasicPage.h"
#include "gui/editing/VersionInputForm.h"
#include "gui/shell/AboutForm.h"
#include "gui/shell/BaseOptionForm.h"
#include "screenshot_support.h"

using namespace bw;

namespace {

void TakePictures(test::Screenshots& shots, char*[]) {
    const test::ProgramFolder& folder = shots.folder;
    gui::TMAIN& window = shots.window;
    ReadMeProject& r = window.record();
    r.SoftName = Sjis("ぶりんどるうぉけっと");
    r.Producer = Sjis("山田太郎");
    r.Version = "ver 1.2.0.5";
    r.ArcName = "bwocket";
    r.ArcExt = ".zip";
    r.Kind = Sjis("シェアウェア");
    r.Value = "1200";
    r.DevLang = "Borland C++Builder";
    r.CopyRight = Sjis("山田太郎");
    r.HomePage = "http://brindlewocket.example/";
    r.Mailadrs = "taro@example.com";
    window.basicPage()->LoadFromRecord();
    shots.Save(&window, QStringLiteral("basic_page.png"));

    // The project INI file of the version dialog's remembered input.
    r.IniPath = folder.home() / "project" / "shot.ini";
    test::WriteBytes(r.IniPath, Sjis("[VerInput]\r\nVerCmb=バージョン\r\nVerEd1=1\r\nVerEd2=2\r\nVerEd3=0\r\n"
                                     "VerEd4=5\r\n+alpha=β\r\n"));
    gui::TVersionInput version(folder.folders(), r.IniPath, shots.dialogs, window.inputGuard(), &window);
    shots.Save(&version, QStringLiteral("version_input.png"));

    test::WriteBytes(
        folder.settingsFile(),
        Sjis("[BaseSetting]\r\nProducer=山田太郎\r\nCopyRighter=山田太郎\r\nDevelopLang=Borland Delphi\r\n"
             "HomePage=http://brindlewocket.example/\r\nMainAddress=taro@example.com\r\n"
             "[CreateRead]\r\nRead=1\r\n"));
    gui::TBaseOption options(folder.settingsFile(), shots.dialogs, window.inputGuard(), &window);
    shots.Save(&options, QStringLiteral("base_option.png"));

    gui::TAboutBox about(&window);
    shots.Save(&about, QStringLiteral("about_box.png"));
}

} // namespace

int main(int argc, char* argv[]) {
    return test::RunScreenshots(argc, argv, 1, "basic_screenshots OUTPUT_FOLDER", TakePictures);
}
