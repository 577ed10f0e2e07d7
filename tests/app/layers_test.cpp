// The layer check: every #include of src/ goes to its own module or to one
// below it, after the floor table of ARCHITECTURE.md, logic files stay
// windowless and leave the program-wide state to the windows and entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Module name -> floor number (1 is the bottom).
using tfloors = std::map<std::string, int>;

// The floor table of ARCHITECTURE.md: the rows under "## Floors" whose first
// cell is a number; the modules are the `quoted` words of the second cell.
tfloors ReadFloorTable(std::istream& text, std::string& error) {
    // Reads ARCHITECTURE.md-style text line by line, collecting module-to-floor pairs from
    // numbered table rows; problems are appended to `error` rather than thrown.
    tfloors floors;
    std::string line;
    bool inSection = false;
    // The first cell must be digits only, so the header row "| floor |" and the separator "|---|"
    // never match; the capture is the number and the second cell.
    const std::regex row(R"(^\|\s*(\d+)\s*\|([^|]*)\|)");
    const std::regex name("`([a-z0-9_]+)`");
    while (std::getline(text, line)) {
        // Every "## " heading switches the section and only an exact "## Floors" turns it on. A
        // numbered row under any other heading, before or after, is ignored.
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Floors";
            continue;
        }
        std::smatch m;
        if (!inSection || !std::regex_search(line, m, row)) continue;
        const int floor = std::stoi(m[1]);
        const std::string cell = m[2];
        for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it) {
            const std::string module = (*it)[1];
            // A module named on two rows is reported, and the later row's floor overwrites the
            // earlier one.
            if (floors.count(module)) error += "module " + module + " is on two floors\n";
            floors[module] = floor;
        }
    }
    if (floors.empty()) error += "no \"## Floors\" table with numbered rows\n";
    return floors;
}

// A window file by its name, as cmake/Sources.cmake sorts them; the engine
// has no windows (its transform.h only looks like one).
bool IsWindowFile(const std::string& module, const std::string& name) {
    // Window files are names beginning with `t` that contain form, dialog or box, such as
    // tformsave.cpp, or names ending in `_ui`, in .cpp or .h.
    static const std::regex window(R"(^(t[a-z0-9]*(form|dialog|box)[a-z0-9]*|.*_ui)\.(cpp|h)$)");
    return module != "engine" && std::regex_match(name, window);
}

struct tinclude {
    bool quoted = false; // "…" rather than <…>
    std::string path;
};

// Collects every `#include` line, whatever its leading spaces, with whether it used quotes and the
// path between the delimiters.
std::vector<tinclude> IncludesOf(std::istream& text) {
    static const std::regex inc(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<tinclude> out;
    std::string line;
    std::smatch m;
    while (std::getline(text, line))
        if (std::regex_search(line, m, inc)) out.push_back({m[1] == "\"", m[2]});
    return out;
}

// What is wrong with one include of src/<module>/<name>; empty when nothing.
// isWidgetsHeader answers for <…> names.
template <class twidgets>
std::string CheckInclude(const tfloors& floors, const std::string& module, const std::string& name,
                         const tinclude& inc, const twidgets& isWidgetsHeader) {
    // The prefix of every message: the including file and the include as written, in its own
    // delimiters.
    const std::string where = "src/" + module + "/" + name + " includes " +
                              (inc.quoted ? "\"" + inc.path + "\"" : "<" + inc.path + ">") + ": ";
    // Logic files are every file that is neither a window file nor main.cpp; only they are held to
    // the window and widgets rules.
    const bool logic = !IsWindowFile(module, name) && name != "main.cpp";
    if (!inc.quoted) {
        // In the engine, any angle-bracket include longer than one character that starts with Q
        // counts as Qt; `<vector>` passes.
        if (module == "engine" && inc.path.size() > 1 && inc.path[0] == 'Q')
            return where + "the engine has no Qt";
        if (logic && isWidgetsHeader(inc.path))
            return where + "a logic file includes a Qt Widgets header";
        return {};
    }
    // A quoted path without a slash stays in the including module. Otherwise its first component
    // is the module, and its last component is the file: "engine/imageview.h" gives engine and
    // imageview.h.
    const auto slash = inc.path.find('/');
    const std::string target = slash == std::string::npos ? module : inc.path.substr(0, slash);
    const std::string targetName =
        slash == std::string::npos ? inc.path : inc.path.substr(inc.path.rfind('/') + 1);
    // This check comes before the same-module return, so a logic file may not include a window
    // header even from its own module.
    if (logic && IsWindowFile(target, targetName))
        return where + "a logic file includes a window header";
    if (target == module) return {};
    // `own` is used without a check, so the including module must be in `floors`. The tree test
    // skips modules missing from the table before calling this.
    const auto own = floors.find(module), other = floors.find(target);
    if (other == floors.end()) return where + target + " is not a module of the floor table";
    // A higher number is a higher floor. With the sample table, core (2) including output (3) is
    // refused.
    if (other->second > own->second)
        return where + target + " (floor " + std::to_string(other->second) + ") is above " +
               module + " (floor " + std::to_string(own->second) + ")";
    // Modules on the same floor may not include each other; output and lists, both on floor 3, are
    // refused either way.
    if (other->second == own->second)
        return where + target + " shares floor " + std::to_string(own->second) + " with " + module +
               ": neither includes the other";
    return {};
}

// A fixed floor table for the rule cases, so they do not depend on ARCHITECTURE.md.
const tfloors& SampleFloors() {
    static const tfloors f{{"engine", 1}, {"core", 2}, {"output", 3}, {"lists", 3}, {"app", 4}};
    return f;
}

// Stands in for the Qt Widgets header lookup in the rule cases; it knows only these three names.
bool NoWidgets(const std::string& name) {
    return name == "QWidget" || name == "QMessageBox" || name == "QtWidgets/QWidget";
}

struct tcase {
    const char* module;
    const char* name;
    bool quoted;
    const char* include;
    const char* fault; // a word of the expected message; empty for none
};

class IncludeRule : public testing::TestWithParam<tcase> {};

TEST_P(IncludeRule, JudgesOneInclude) {
    const tcase& c = GetParam();
    const std::string fault =
        CheckInclude(SampleFloors(), c.module, c.name, {c.quoted, c.include}, NoWidgets);
    // An empty `fault` means no message is expected; otherwise the message must contain that word.
    if (*c.fault == 0)
        EXPECT_EQ(fault, "");
    else
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Layers, IncludeRule,
    testing::Values(tcase{"core", "paths.cpp", true, "core/paths.h", ""},
                    tcase{"core", "paths.cpp", true, "paths.h", ""},
                    tcase{"core", "paths.cpp", true, "engine/imageview.h", ""},
                    tcase{"app", "main.cpp", true, "lists/redirect.h", ""},
                    tcase{"core", "paramfile.cpp", true, "output/naming.h", "is above core"},
                    tcase{"output", "naming.cpp", true, "lists/redirect.h", "shares floor 3"},
                    tcase{"core", "paths.cpp", true, "gui/thing.h", "not a module"},
                    tcase{"core", "paths.cpp", false, "QWidget", "Qt Widgets"},
                    tcase{"core", "paths.cpp", false, "QtWidgets/QWidget", "Qt Widgets"},
                    tcase{"core", "paths.cpp", false, "QString", ""},
                    tcase{"core", "tformthing.cpp", false, "QWidget", ""},
                    tcase{"core", "thing_ui.cpp", false, "QMessageBox", ""},
                    tcase{"app", "main.cpp", false, "QWidget", ""},
                    tcase{"output", "naming.cpp", true, "core/tformfoo.h", "window header"},
                    tcase{"output", "naming.cpp", true, "thing_ui.h", "window header"},
                    tcase{"output", "tsavedialog.cpp", true, "core/tformfoo.h", ""},
                    tcase{"core", "viewops.cpp", true, "engine/transform.h", ""},
                    tcase{"engine", "smooth.cpp", false, "QImage", "no Qt"},
                    tcase{"engine", "smooth.cpp", false, "vector", ""}));

TEST(FloorTable, ReadsNumberedRowsOfItsSectionOnly) {
    std::istringstream text("## Folders\n| 1 | `lists` |\n## Floors\n| floor | modules |\n"
                            "|---|---|\n| 1 | `engine` | pixels |\n| 2 | `output`, `lists` | "
                            "files `x` |\n## Who calls whom\n| 3 | `app` |\n");
    std::string error;
    const tfloors f = ReadFloorTable(text, error);
    EXPECT_EQ(error, "");
    // `lists` under "## Folders", `x` in the third cell and `app` under the later heading are all
    // left out.
    EXPECT_EQ(f, (tfloors{{"engine", 1}, {"output", 2}, {"lists", 2}}));
}

TEST(FloorTable, AModuleOnTwoFloorsIsAnError) {
    std::istringstream text("## Floors\n| 1 | `core` |\n| 2 | `core` |\n");
    std::string error;
    ReadFloorTable(text, error);
    EXPECT_NE(error.find("core is on two floors"), std::string::npos);
}

// ---------------------------------------------------------------- the tree

tfloors TreeFloors(std::string& error) {
    // The source folder comes from the build definition ORVANEL_SOURCE_DIR; an unreadable document
    // yields an empty table and an error.
    std::ifstream doc(fs::path(ORVANEL_SOURCE_DIR) / "ARCHITECTURE.md");
    if (!doc) {
        error = "ARCHITECTURE.md cannot be read";
        return {};
    }
    return ReadFloorTable(doc, error);
}

// The folders directly under src/; they are sorted so the order of reports is stable.
std::vector<std::string> SourceModules() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(ORVANEL_SOURCE_DIR) / "src"))
        if (e.is_directory()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Layers, EveryFolderOfSrcHasItsFloor) {
    std::string error;
    const tfloors floors = TreeFloors(error);
    ASSERT_EQ(error, "");
    for (const std::string& m : SourceModules())
        EXPECT_TRUE(floors.count(m)) << "src/" << m << " is missing from the floor table";
    // Besides each folder having a floor, the engine must sit below core, and every module other
    // than app below app.
    EXPECT_LT(floors.at("engine"), floors.at("core"));
    for (const auto& [module, floor] : floors) {
        if (module != "app") {
            EXPECT_LT(floor, floors.at("app")) << module;
        }
    }
}

TEST(Layers, NoIncludeReachesUpAndLogicStaysWindowless) {
    std::string error;
    const tfloors floors = TreeFloors(error);
    ASSERT_EQ(error, "");
    const fs::path widgets(ORVANEL_QTWIDGETS_DIR);
    ASSERT_TRUE(fs::exists(widgets / "QWidget")) << "Qt Widgets headers not found in " << widgets;
    // A name counts as a Qt Widgets header when it begins with QtWidgets, or when it has no slash
    // and a file of that name exists in the widgets header folder.
    auto isWidgets = [&](const std::string& name) {
        const std::string base = name.substr(name.rfind('/') + 1);
        return name.rfind("QtWidgets", 0) == 0 ||
               (name.find('/') == std::string::npos && fs::exists(widgets / base));
    };
    int files = 0;
    std::string faults;
    for (const std::string& module : SourceModules()) {
        if (!floors.count(module)) continue; // reported above
        for (const auto& e :
             fs::directory_iterator(fs::path(ORVANEL_SOURCE_DIR) / "src" / module)) {
            const std::string name = e.path().filename().string();
            // The directory iterator does not recurse, so only .cpp and .h files lying directly in
            // a module folder are checked.
            if (!e.is_regular_file() ||
                (e.path().extension() != ".cpp" && e.path().extension() != ".h"))
                continue;
            ++files;
            std::ifstream in(e.path());
            for (const tinclude& inc : IncludesOf(in)) {
                const std::string fault = CheckInclude(floors, module, name, inc, isWidgets);
                if (!fault.empty()) faults += fault + "\n";
            }
        }
    }
    // More than 100 checked files guards against a passing scan of a wrong or near-empty tree.
    EXPECT_GT(files, 100);
    EXPECT_EQ(faults, "");
}

// ---------------------------------------------------------------- program-wide state

// A program-wide variable and the files that declare or define it.
struct tglobal {
    const char* name;
    // Files are named module/name, the same form this test builds for each source file.
    std::set<std::string> owners; // module/name
};

// The program's mutable variables that live for the whole run. Only windows
// and entry points read or write them; logic takes what it needs as
// parameters (settings records, tsaveoptions, trendercontext, its host).
const std::vector<tglobal>& ProgramWideState() {
    static const std::set<std::string> settings{"core/settings.h", "core/settings.cpp"};
    static const std::set<std::string> flags{"core/runflags.h"};
    static const std::set<std::string> jpeg{"core/jpegdefaults.h", "core/jpegdefaults.cpp"};
    static const std::set<std::string> threads{"engine/parallel.h", "engine/parallel.cpp"};
    static const std::set<std::string> crosshairs{"aids/precisbitmaps.h", "aids/precisbitmaps.cpp"};
    // Each entry pairs a variable's name with the only non-window, non-entry files allowed to name
    // it, namely those that declare or define it.
    static const std::vector<tglobal> g{
        {"Settings", settings},
        {"gStarted", flags},
        {"gBusy", flags},
        {"CurPoint", flags},
        {"PointsLocked", flags},
        {"WinRatioW", flags},
        {"WinRatioH", flags},
        {"TranspMode", flags},
        {"RedirectOpen", flags},
        {"InfinityFraction", flags},
        {"JpegDefaults", jpeg},
        {"SetEngineThreads", threads},
        {"EngineThreads", threads},
        {"MontageKey", {"display/pointerinput.h"}},
        {"DefKeyF2", {"display/pointerinput.h"}},
        {"PrmFileName", flags},
        {"StereoKindNames", {"core/stereokinds.h", "core/stereokinds.cpp"}},
        {"LngStrings", {"lng/lngfile.h", "lng/lngfile.cpp"}},
        {"BmpPrecisB", crosshairs},
        {"BmpPrecisN", crosshairs},
        {"AppWindows", {"montage/programwindows_ui.h", "montage/programwindows_ui.cpp"}},
    };
    return g;
}

// Windows and entry points may touch the program-wide state: the window
// files, everything of app/, main and the command-line programs' cli_ files.
bool MayTouchProgramState(const std::string& module, const std::string& name) {
    // Windows, all of app/, any main.cpp and any file whose name starts with `cli_` are exempt,
    // whatever its module.
    return IsWindowFile(module, name) || module == "app" || name == "main.cpp" ||
           name.rfind("cli_", 0) == 0;
}

// The names of `names` that `text` holds as whole words.
std::set<std::string> NamedIn(const std::string& text, const std::vector<std::string>& names) {
    std::set<std::string> out;
    for (const std::string& n : names) {
        // The name must be bounded by a non-identifier character or the text's start or end, so
        // gBusyWait and my_gBusy do not count as gBusy.
        const std::regex word("(^|[^A-Za-z0-9_])" + n + "($|[^A-Za-z0-9_])");
        if (std::regex_search(text, word)) out.insert(n);
    }
    return out;
}

struct tnamecase {
    const char* text;
    std::set<std::string> named;
};

class ProgramStateNames : public testing::TestWithParam<tnamecase> {};

TEST_P(ProgramStateNames, FindsWholeWordsOnly) {
    const std::vector<std::string> names{"Settings", "gBusy", "EngineThreads"};
    EXPECT_EQ(NamedIn(GetParam().text, names), GetParam().named) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Layers, ProgramStateNames,
    testing::Values(tnamecase{"Settings.AutoCrop = true;", {"Settings"}},
                    tnamecase{"tsettings& s; LoadSettings(s); FromSettings(s);", {}},
                    tnamecase{"if (gBusy) return;\nint n = EngineThreads();",
                              {"gBusy", "EngineThreads"}},
                    tnamecase{"SetEngineThreads(2); gBusyWait(); my_gBusy = 1;", {}},
                    tnamecase{"f(Settings)", {"Settings"}}));

TEST(Layers, WhoMayTouchProgramState) {
    EXPECT_TRUE(MayTouchProgramState("montage", "tformsave.cpp"));
    EXPECT_TRUE(MayTouchProgramState("montage", "montagehost_ui.cpp"));
    EXPECT_TRUE(MayTouchProgramState("app", "startplan.cpp"));
    EXPECT_TRUE(MayTouchProgramState("output", "cli_options.cpp"));
    EXPECT_FALSE(MayTouchProgramState("output", "rendercommand.cpp"));
    EXPECT_FALSE(MayTouchProgramState("output", "savepass.cpp"));
    EXPECT_FALSE(MayTouchProgramState("engine", "transform.h"));
}

// Reads each non-exempt source file whole and reports every program-wide name it holds outside
// that variable's owner files.
TEST(Layers, LogicLeavesProgramWideStateToWindowsAndEntryPoints) {
    std::vector<std::string> names;
    for (const tglobal& g : ProgramWideState()) names.push_back(g.name);
    std::string faults;
    for (const std::string& module : SourceModules()) {
        for (const auto& e :
             fs::directory_iterator(fs::path(ORVANEL_SOURCE_DIR) / "src" / module)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file() ||
                (e.path().extension() != ".cpp" && e.path().extension() != ".h") ||
                MayTouchProgramState(module, name))
                continue;
            const std::string file = module + "/" + name;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& n : NamedIn(text.str(), names)) {
                // The search always succeeds, since `n` was taken from the same list.
                const auto g = std::find_if(ProgramWideState().begin(), ProgramWideState().end(),
                                            [&](const tglobal& x) { return x.name == n; });
                if (!g->owners.count(file))
                    faults += "src/" + file + " names " + n +
                              ": logic takes it as a parameter or through its host\n";
            }
        }
    }
    EXPECT_EQ(faults, "");
}

} // namespace
