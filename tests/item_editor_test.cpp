#include "core/editor/item_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/history/history_time.h"
#include "core/scene/entry_template.h"
#include "core/editor/found_objects.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/scene_preview.h"
#include "core/scene/scene_text.h"
#include "support/fake_view.h"
#include "support/temp_folder.h"
#include "textfile/files.h"

using namespace core;
using namespace testsupport;

namespace {

// What an undo names after the objects of a step on the first map: "（钟乳洞）".
const std::string kOnFirstMap = textfile::concatTexts({kStepMapOpening, "\xD6\xD3\xC8\xE9\xB6\xB4", kStepMapClosing});

const Text kScene = "Scene test\r\nDummeyObjects 2\r\nObject a\r\n{\r\n}\r\nObject b\r\n{\r\n}";

// The settings file's name on disk, in the host's encoding.
fs::path settingsName() {
#ifdef _WIN32
    return fs::path(L"\u914D\u7F6E.cfg");
#else
    return fs::path("\xE9\x85\x8D\xE7\xBD\xAE.cfg");
#endif
}

// The program folder (current directory, settings file) and a game folder,
// both real folders, with the editor wired to a fake window.
class Editor : public ::testing::Test {
protected:
    void SetUp() override { view.editor = &editor; }

    fs::path settingsFile() const { return program.path() / settingsName(); }
    Text gameFolder() const { return game.gbk() + "\\"; }
    static fs::path scenePath(const TempFolder& root, const char* mapId) {
        return root.path() / mapId / (std::string(mapId) + ".des");
    }
    static void writeScene(const TempFolder& root, const char* mapId, const std::string& bytes) {
        fs::create_directories(root.path() / mapId);
        writeRaw(scenePath(root, mapId), bytes);
    }
    void startIn(const Text& folder) {
        writeRaw(settingsFile(), folder);
        editor.start();
    }
    void typeObject() {
        view.name = "tree";
        view.coords[0] = "10";
        view.coords[1] = "-5";
        view.coords[2] = "0";
        view.model = "tree.mdl";
    }
    Text typedEntry() const { return composeObjectEntry("tree", "10", "-5", "0", "tree.mdl"); }

    TempFolder program, game;
    ProgramFolderScope scope{program};
    FakeView view;
    ItemEditor editor{view};
};

// One message: the refusal, the path, and where the system said no, its own
// words for why on a third line.
void expectRefusal(const std::vector<Text>& messages, std::string_view refusal, const Text& path,
                   bool systemSaysWhy, const char* name) {
    ASSERT_EQ(messages.size(), 1u) << name;
    const textfile::TextList lines = textfile::splitText(messages[0], "\r\n");
    EXPECT_EQ(textfile::member(lines, 1), refusal) << name;
    EXPECT_EQ(textfile::member(lines, 2), path) << name;
    EXPECT_EQ(textfile::memberCount(lines), systemSaysWhy ? 3 : 2) << name;
    if (systemSaysWhy) {
        EXPECT_NE(textfile::member(lines, 3), "") << name;
    }
}

TEST_F(Editor, StartFillsTheListAndLoadsTheFirstMapOnce) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());

    EXPECT_EQ(view.folder, gameFolder());
    EXPECT_EQ(readRaw(settingsFile()), gameFolder());  // written straight back
    ASSERT_EQ(view.mapNames.size(), 22u);
    EXPECT_EQ(view.mapNames[0], "\xD6\xD3\xC8\xE9\xB6\xB4");
    EXPECT_EQ(view.mapNames[21], "\xCD\xFE\xD5\xF0\xB0\xCB\xB7\xBD");
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(editor.mapId(), "sn01");
    EXPECT_EQ(editor.sceneText(), kScene);
    EXPECT_EQ(editor.objectCount(), 2);
    EXPECT_EQ(editor.objectEntry(), "");
    const std::vector<std::string> order{"folder changed", "clear list", "select 0", "preview"};
    EXPECT_EQ(view.log, order);
}

TEST_F(Editor, FirstRunCreatesAnEmptySettingsFileAndReadsBesideTheProgram) {
    writeScene(program, "sn01", kScene);  // relative path, from the program folder
    editor.start();
    EXPECT_EQ(view.folder, "");
    ASSERT_TRUE(fs::exists(settingsFile()));
    EXPECT_EQ(fs::file_size(settingsFile()), 0u);
    EXPECT_EQ(editor.sceneText(), kScene);
    EXPECT_EQ(editor.objectCount(), 2);
}

TEST_F(Editor, SettingsWithAZeroByteAreWrittenBackCut) {
    startIn(std::string("C:\\G\\\0rest", 9));
    EXPECT_EQ(view.folder, "C:\\G\\");
    EXPECT_EQ(readRaw(settingsFile()), "C:\\G\\");
}

TEST_F(Editor, UnreadableSettingsFileIsNotErased) {
    writeRaw(settingsFile(), gameFolder());
    {
        HeldFile held(settingsFile(), Hold::exclusive);
        ASSERT_TRUE(held.ok());
        editor.start();
    }
    EXPECT_EQ(view.folder, "");
    EXPECT_EQ(view.countOf("folder changed"), 0u);
    EXPECT_EQ(readRaw(settingsFile()), gameFolder());
}

TEST_F(Editor, MissingSceneLoadsAsEmptyWithCountZero) {
    startIn(gameFolder());
    EXPECT_EQ(editor.sceneText(), "");
    EXPECT_EQ(editor.objectCount(), 0);
}

TEST_F(Editor, EmptiedCoordinateGetsItsZeroBack) {
    startIn(gameFolder());
    view.userSetsCoordinate(Axis::X, "");
    EXPECT_EQ(view.coords[0], "0");
    EXPECT_EQ(view.countOf("coordinate changed X"), 2u);  // the deletion, then the refill
    view.userSetsCoordinate(Axis::Y, "-");
    EXPECT_EQ(view.coords[1], "-");
    EXPECT_EQ(view.countOf("coordinate changed Y"), 1u);
}

TEST_F(Editor, PreviewShowsTheEntryOrTheWholeFileWithoutPilingUp) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    EXPECT_EQ(view.preview, "");  // before any compose, entry alone: nothing
    view.userTicksFullPreview(true);
    EXPECT_EQ(view.preview, withEntryAdded(kScene, 2, ""));  // the text, "\r\n", count raised
    view.userTicksFullPreview(false);

    typeObject();
    editor.composeEntry();
    EXPECT_EQ(view.preview, typedEntry());
    view.userTicksFullPreview(true);
    const Text whole = withEntryAdded(kScene, 2, typedEntry());
    EXPECT_EQ(view.preview, whole);
    editor.composeEntry();
    editor.composeEntry();
    EXPECT_EQ(view.preview, whole);
    EXPECT_EQ(editor.sceneText(), kScene);
    EXPECT_EQ(editor.objectCount(), 2);
    view.userTicksFullPreview(false);
    EXPECT_EQ(view.preview, typedEntry());
}

TEST_F(Editor, AddWritesTheEntryRaisesTheCountAndReloads) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    editor.addEntry();

    const Text once = withEntryAdded(kScene, 2, typedEntry());
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), once);
    EXPECT_EQ(view.messages, std::vector<Text>{Text(kAddedMessage)});
    EXPECT_EQ(editor.sceneText(), once);
    EXPECT_EQ(editor.objectCount(), 3);
    // The reload comes after the message is closed.
    EXPECT_EQ(view.log.back(), "preview");
    EXPECT_EQ(view.log[view.log.size() - 2], "message");

    view.userTicksFullPreview(true);  // the entry is still composed: shown once more
    EXPECT_EQ(view.preview, withEntryAdded(once, 3, typedEntry()));

    editor.addEntry();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), withEntryAdded(once, 3, typedEntry()));
    EXPECT_EQ(editor.objectCount(), 4);
}

// Where the entry an add wrote begins, for the objects window to mark it:
// also when the number the add raised stands in the entry itself and grew.
TEST_F(Editor, KnowsWhereTheAddedEntryBegins) {
    const Text scenes[] = {"SceneName t\r\nDummeyObjects 9\r\n", "SceneName t\r\nDummeyObjects  9\r\n"};
    for (const Text& scene : scenes) {
        SCOPED_TRACE(scene);
        writeScene(game, "sn01", scene);
        startIn(gameFolder());
        typeObject();
        view.name = "DummeyObjects 9";
        editor.composeEntry();
        editor.addEntry();
        const Text added = readRaw(scenePath(game, "sn01"));
        EXPECT_EQ(editor.lastAddedEntryAt(), added.find("Object "));
    }
}

TEST_F(Editor, AddGoesToThePickedMap) {
    writeScene(game, "sn10", kScene);
    startIn(gameFolder());
    view.userPicksMap(9);
    EXPECT_EQ(editor.mapId(), "sn10");
    typeObject();
    editor.addEntry();
    EXPECT_EQ(readRaw(scenePath(game, "sn10")), withEntryAdded(kScene, 2, typedEntry()));
}

// Each way the scene file can be unfit for an add: nothing is written, the
// user is told why and where.
TEST_F(Editor, AddRefusesWhatItCannotWriteSafely) {
    const std::string withZero("DummeyObjects 1\r\nObject a\0tail", 30);
    const struct {
        const char* name;
        std::string content;  // empty: no file
        bool readOnly;
        bool hold;
        Hold how;
        std::string_view message;
        bool systemSaysWhy;  // a further line with the system's own words
    } cases[] = {
        {"missing file", "", false, false, Hold::exclusive, kUnreadableSceneMessage, true},
        {"read-only file", kScene, true, false, Hold::exclusive, kUnreadableSceneMessage, true},
        {"held exclusively", kScene, false, true, Hold::exclusive, kUnreadableSceneMessage, true},
        {"no count line", "Scene\r\nObject a", false, false, Hold::exclusive, kNoCountLineMessage, false},
        {"zero byte", withZero, false, false, Hold::exclusive, kTerminatorMessage, false},
        {"0x1A byte", "DummeyObjects 1\r\n\x1A" "Object a", false, false, Hold::exclusive, kTerminatorMessage, false},
        {"write refused", kScene, false, true, Hold::writing, kWriteFailedMessage, true},
    };
    for (const auto& c : cases) {
        TempFolder root;
        const Text folder = root.gbk() + "\\";
        if (!c.content.empty()) writeScene(root, "sn01", c.content);
        view = FakeView{};
        view.editor = &editor;
        startIn(folder);
        if (c.readOnly) setReadOnly(scenePath(root, "sn01"), true);
        typeObject();
        {
            std::unique_ptr<HeldFile> held;
            if (c.hold) held = std::make_unique<HeldFile>(scenePath(root, "sn01"), c.how);
            editor.addEntry();
        }
        const Text path = sceneFilePath(folder, "sn01");
        expectRefusal(view.messages, c.message, path, c.systemSaysWhy, c.name);
        if (!c.content.empty()) EXPECT_EQ(readRaw(scenePath(root, "sn01")), c.content) << c.name;
        else EXPECT_FALSE(fs::exists(root.path() / "sn01")) << c.name;
        if (c.readOnly) setReadOnly(scenePath(root, "sn01"), false);
    }
}

TEST_F(Editor, AddUsesTheFileAsItIsNow) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    // Another program adds an entry after the load.
    const Text edited = withEntryAdded(kScene, 2, "Object other\r\n{\r\n}");
    writeRaw(scenePath(game, "sn01"), edited);
    typeObject();
    editor.addEntry();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), withEntryAdded(edited, 3, typedEntry()));
    EXPECT_EQ(editor.objectCount(), 4);
}

TEST_F(Editor, FolderChangedBetweenLoadAndAddWritesTheNewFoldersOwnFile) {
    TempFolder other;
    const std::string otherScene = "Other copy\r\nDummeyObjects 7\r\nObject z";
    writeScene(game, "sn01", kScene);
    writeScene(other, "sn01", otherScene);
    startIn(gameFolder());
    view.nextChoice = {other.gbk() + "\\Zarvok.exe", true};
    editor.chooseGameFolder();
    EXPECT_EQ(view.folder, other.gbk() + "\\");
    EXPECT_EQ(readRaw(settingsFile()), other.gbk() + "\\");
    EXPECT_TRUE(view.messages.empty());
    // The new folder's map is loaded at once: the preview shows what an add will write.
    EXPECT_EQ(editor.sceneText(), otherScene);
    EXPECT_EQ(editor.objectCount(), 7);
    view.userTicksFullPreview(true);
    EXPECT_EQ(view.preview, withEntryAdded(otherScene, 7, ""));
    writeRaw(scenePath(other, "sn01"), otherScene);  // unchanged, and the add still reads it fresh

    typeObject();
    editor.addEntry();
    EXPECT_EQ(readRaw(scenePath(other, "sn01")), withEntryAdded(otherScene, 7, typedEntry()));
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
}

TEST_F(Editor, CancelledDialogChangesNothing) {
    startIn(gameFolder());
    view.log.clear();
    view.nextChoice = {"Zarvok.exe", false};
    editor.chooseGameFolder();
    EXPECT_EQ(view.folder, gameFolder());
    EXPECT_EQ(readRaw(settingsFile()), gameFolder());
    EXPECT_EQ(view.log, std::vector<std::string>{"dialog"});
}

// The folder stays in the box for this run, but the user is told the next
// start will not know it; the start-up write-back stays silent.
TEST_F(Editor, ChosenFolderThatCannotBeSavedIsShownAndReported) {
    writeScene(game, "sn01", kScene);
    startIn("");
    setReadOnly(settingsFile(), true);
    editor.start();
    EXPECT_TRUE(view.messages.empty());

    view.nextChoice = {game.gbk() + "\\Zarvok.exe", true};
    editor.chooseGameFolder();
    EXPECT_EQ(view.folder, gameFolder());
    EXPECT_EQ(readRaw(settingsFile()), "");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], std::string(kSettingsNotSavedMessage) + "\r\n" + program.gbk() + "\\\xC5\xE4\xD6\xC3.cfg");
    EXPECT_EQ(editor.sceneText(), kScene);  // and the folder is used
    setReadOnly(settingsFile(), false);
}

// The backup beside the scene file holds exactly what the file held just
// before the tool's latest change to it.
TEST_F(Editor, EveryAddKeepsTheBytesBeforeItAsBackup) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    const fs::path backup = game.path() / "sn01" / "sn01.des.bak";
    typeObject();
    editor.addEntry();
    EXPECT_EQ(readRaw(backup), kScene);
    const std::string once = readRaw(scenePath(game, "sn01"));
    editor.addEntry();
    EXPECT_EQ(readRaw(backup), once);
    // The second click wrote the same object again: said, with the way back.
    const uint32_t first = core::readSceneObjects(once).objects.back().line;
    EXPECT_EQ(view.messages, (std::vector<Text>{Text(kAddedMessage),
                                                textfile::concatTexts({kAddedMessage, "\r\n", kHintOpening, kDoubledOpening,
                                                                       std::to_string(first), kDoubledClosing,
                                                                       kHintUndoClosing})}));
    EXPECT_TRUE(noTemporaryLeft(game.path() / "sn01"));
}

// What an add writes as typed and the checks then warn about is said with it.
TEST_F(Editor, AnAddSaysWhatTheChecksWouldWarnAbout) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    view.model = "rock.mdl ";
    editor.addEntry();
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back(), textfile::concatTexts({kAddedMessage, "\r\n", kHintOpening, kModelSpacingWarning}));
}

// A backup place that cannot be taken does not stop the add; the message
// says the backup is missing, naming the map's own file.
TEST_F(Editor, AddGoesAheadWhenTheBackupCannotBeKept) {
    const struct {
        const char* name;
        bool readOnly;
        bool held;
    } cases[] = {{"read-only backup", true, false}, {"backup held by another program", false, true}};
    for (const auto& c : cases) {
        TempFolder root;
        writeScene(root, "sn02", kScene);
        const fs::path backup = root.path() / "sn02" / "sn02.des.bak";
        writeRaw(backup, "older backup");
        view = FakeView{};
        view.editor = &editor;
        startIn(root.gbk() + "\\");
        view.userPicksMap(1);
        typeObject();
        if (c.readOnly) setReadOnly(backup, true);
        {
            std::unique_ptr<HeldFile> held;
            if (c.held) held = std::make_unique<HeldFile>(backup, Hold::exclusive);
            editor.addEntry();
        }
        if (c.readOnly) setReadOnly(backup, false);
        EXPECT_EQ(readRaw(scenePath(root, "sn02")), withEntryAdded(kScene, 2, typedEntry())) << c.name;
        EXPECT_EQ(readRaw(backup), "older backup") << c.name;
        EXPECT_EQ(view.messages,
                  std::vector<Text>{std::string(kAddedMessage) +
                                    "\r\n\xA3\xA8\xCE\xB4\xC4\xDC\xB1\xA3\xB4\xE6\xB1\xB8\xB7\xDD\xCE\xC4\xBC\xFE "
                                    "sn02.des.bak\xA3\xA9"})
            << c.name;
        EXPECT_TRUE(noTemporaryLeft(root.path() / "sn02")) << c.name;
    }
}

TEST_F(Editor, UndoTakesBackEveryAddOfTheRunNewestFirst) {
    const Text scene2 = "Scene two\r\nDummeyObjects 0";
    writeScene(game, "sn01", kScene);
    writeScene(game, "sn02", scene2);
    startIn(gameFolder());
    EXPECT_FALSE(editor.canUndo());
    typeObject();
    editor.addEntry();          // sn01
    view.userPicksMap(1);
    editor.addEntry();          // sn02
    view.userPicksMap(0);
    view.name = "rock";
    editor.addEntry();          // sn01 again
    EXPECT_TRUE(editor.canUndo());
    view.messages.clear();

    const Text afterOne = withEntryAdded(kScene, 2, typedEntry());
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), afterOne);
    EXPECT_EQ(editor.sceneText(), afterOne);  // the map shown is loaded again
    EXPECT_EQ(editor.objectCount(), 3);
    // Another map's step is asked about first, naming both maps: No keeps it...
    editor.undoLastChange();
    EXPECT_NE(readRaw(scenePath(game, "sn02")), scene2);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], textfile::concatTexts({kUndoOtherMapOpening, "\xC7\xD8\xBB\xCA\xC1\xEA", kUndoOtherMapOn,
                                                        "\xCC\xED\xBC\xD3", kUndoOtherMapShown,
                                                        "\xD6\xD3\xC8\xE9\xB6\xB4", kUndoOtherMapClosing}));
    // ...Yes takes it back.
    view.answers = {true};
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn02")), scene2);
    EXPECT_EQ(editor.sceneText(), afterOne);  // another map's undo leaves the one shown alone
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_EQ(readRaw(scenePath(game, "sn02")), scene2);
    EXPECT_EQ(editor.objectCount(), 2);
    EXPECT_FALSE(editor.canUndo());

    const Text where1 = game.gbk() + "\\sn01\\sn01.des", where2 = game.gbk() + "\\sn02\\sn02.des";
    EXPECT_EQ(view.messages, (std::vector<Text>{std::string(kUndoneMessage) + "\r\n" + where1,
                                                std::string(kUndoneMessage) + "\r\n" + where2,
                                                std::string(kUndoneMessage) + "\r\n" + where1}));
    // Undo goes through the same safe replace: the backup holds what the undo replaced.
    EXPECT_EQ(readRaw(game.path() / "sn01" / "sn01.des.bak"), afterOne);

    view.log.clear();
    editor.undoLastChange();  // nothing left: a beep, nothing else
    EXPECT_EQ(view.log, std::vector<std::string>{"beep"});
    EXPECT_EQ(view.messages.size(), 3u);
}

// The undo writes nothing unless the file holds exactly what the add wrote;
// refused, it stays first in line for when the cause is gone.
TEST_F(Editor, UndoIsRefusedWhenItCannotBeDoneSafely) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    editor.addEntry();
    const std::string added = readRaw(scenePath(game, "sn01"));
    const Text where = game.gbk() + "\\sn01\\sn01.des";
    const struct {
        const char* name;
        std::string content;  // what the file holds meanwhile; empty: removed
        bool hold;
        Hold how;
        std::string_view message;
        bool systemSaysWhy;
    } cases[] = {
        {"edited by another program", added + " ", false, Hold::exclusive, kChangedSinceAddMessage, false},
        {"same size, other bytes", "X" + added.substr(1), false, Hold::exclusive, kChangedSinceAddMessage, false},
        {"cut at a zero byte", added + std::string(1, '\0'), false, Hold::exclusive, kChangedSinceAddMessage, false},
        {"removed", "", false, Hold::exclusive, kUnreadableForUndoMessage, true},
        {"held exclusively", added, true, Hold::exclusive, kUnreadableForUndoMessage, true},
        {"write refused", added, true, Hold::writing, kUndoWriteFailedMessage, true},
    };
    for (const auto& c : cases) {
        if (c.content.empty())
            fs::remove(scenePath(game, "sn01"));
        else
            writeRaw(scenePath(game, "sn01"), c.content);
        view.messages.clear();
        view.questions.clear();
        {
            std::unique_ptr<HeldFile> held;
            if (c.hold) held = std::make_unique<HeldFile>(scenePath(game, "sn01"), c.how);
            editor.undoLastChange();  // asked whether to drop it: No
        }
        // The reason, then whether to drop that undo.
        ASSERT_EQ(view.questions.size(), 1u) << c.name;
        const size_t gap = view.questions[0].find("\r\n\r\n");
        ASSERT_NE(gap, Text::npos);
        EXPECT_EQ(view.questions[0].substr(gap + 4), kDropUndoQuestion) << c.name;
        expectRefusal({view.questions[0].substr(0, gap)}, c.message, where, c.systemSaysWhy, c.name);
        EXPECT_TRUE(view.messages.empty()) << c.name;
        if (!c.content.empty()) {
            EXPECT_EQ(readRaw(scenePath(game, "sn01")), c.content) << c.name;
        }
        EXPECT_TRUE(editor.canUndo()) << c.name;
    }
    // The cause gone, the same undo goes through.
    writeRaw(scenePath(game, "sn01"), added);
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_FALSE(editor.canUndo());
}

// A refused undo dropped (Yes) leaves the file as it is and lets the older
// undo through; the menu names what each undo takes back.
TEST_F(Editor, ARefusedUndoCanBeDroppedForTheOlderOne) {
    writeScene(game, "sn01", kScene);
    writeScene(game, "sn03", kScene);
    startIn(gameFolder());
    EXPECT_EQ(editor.undoCaption(), kUndoPlainCaption);
    typeObject();
    editor.addEntry();
    const Text firstCaption = editor.undoCaption();
    // "zhong ru dong" (the first map's name) and the object.
    EXPECT_EQ(firstCaption, textfile::concatTexts({kUndoAddCaption, "\xD6\xD3\xC8\xE9\xB6\xB4 tree", kUndoCaptionClosing}));
    view.userPicksMap(2);
    view.name = std::string(40, 'n');
    editor.addEntry();
    // "yi xian tian", and a long name shortened.
    EXPECT_EQ(editor.undoCaption(),
              textfile::concatTexts({kUndoAddCaption, "\xD2\xBB\xCF\xDF\xCC\xEC ", std::string(24, 'n'), "...", kUndoCaptionClosing}));

    const Text edited = readRaw(scenePath(game, "sn03")) + "\r\n";
    writeRaw(scenePath(game, "sn03"), edited);
    view.answers = {true};
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn03")), edited);  // left as it is
    EXPECT_EQ(editor.undoCaption(), firstCaption);
    view.answers = {true};  // the older add is on another map than the one shown: asked first
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_FALSE(editor.canUndo());
}

TEST_F(Editor, ReleaseDropsTheLoadedValues) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    editor.composeEntry();
    editor.release();
    EXPECT_EQ(editor.sceneText(), "");
    EXPECT_EQ(editor.objectEntry(), "");
    EXPECT_EQ(editor.mapId(), "");
}

}  // namespace

namespace {

// The batch operation behind the command line writes what the window's adds,
// one after another, write: same bytes, one write, one backup of the start.
TEST_F(Editor, BatchAddWritesWhatTheAddsOneByOneWrite) {
    const Text odd = "SceneName x\r\ndummeyobjects 3\r\nDummeyObjects 2\r\nObject a";
    for (const Text& scene : {kScene, odd}) {
        TempFolder other;
        writeScene(game, "sn01", scene);
        writeScene(other, "sn01", scene);
        startIn(gameFolder());
        const char* names[] = {"tree", "\xCA\xAF\xCD\xB7", "rock"};
        std::vector<Text> entries;
        for (const char* name : names) {
            typeObject();
            view.name = name;
            editor.addEntry();
            entries.push_back(composeObjectEntry(name, "10", "-5", "0", "tree.mdl"));
        }
        const Text otherPath = other.gbk() + "\\sn01\\sn01.des";
        const SceneChangeOutcome batch = addEntriesToSceneFile(otherPath, entries, {});
        EXPECT_EQ(batch.refusal, ChangeRefusal::none);
        EXPECT_EQ(readRaw(scenePath(other, "sn01")), readRaw(scenePath(game, "sn01")));
        EXPECT_EQ(batch.count, editor.objectCount());
        EXPECT_EQ(readRaw(scenePath(other, "sn01").string() + ".bak"), scene);

        // A dry run checks and writes nothing.
        const std::string before = readRaw(scenePath(other, "sn01"));
        const SceneChangeOutcome dry = addEntriesToSceneFile(otherPath, entries, {.write = false});
        EXPECT_EQ(dry.refusal, ChangeRefusal::none);
        EXPECT_EQ(dry.count, *batch.count + 3);
        EXPECT_EQ(readRaw(scenePath(other, "sn01")), before);
        view.messages.clear();
    }
}

}  // namespace

namespace {

// Should a box ever hold text code page 936 cannot (its reading is then
// empty), the add is refused rather than written with that text lost.
TEST_F(Editor, AddRefusesWhenABoxHoldsTextGbkCannot) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    view.fits = false;
    editor.addEntry();
    EXPECT_EQ(view.messages, std::vector<Text>{Text(kNotGbkMessage)});
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_FALSE(fs::exists(scenePath(game, "sn01").string() + ".bak"));
    EXPECT_FALSE(editor.canUndo());
}

}  // namespace

namespace {

// A large scene's whole-file preview is shown first from the file's ends
// while it is read whole; what stays shown is what the whole text gives.
TEST_F(Editor, LargeSceneShowsThePreviewOfTheWholeText) {
    Text body;
    while (body.size() < 3 * kWholePreviewLimit) body += "Object tree\r\n{\r\n}\r\n";
    const Text plain = "SceneName big\r\nDummeyObjects 7\r\n" + body;
    // A zero byte in the middle: the text ends there, unlike the file's end.
    const Text cut = "SceneName big\r\nDummeyObjects 7\r\n" + body + std::string(1, '\0') + body;
    for (const Text& scene : {plain, cut}) {
        writeScene(game, "sn01", scene);
        startIn(gameFolder());
        typeObject();
        view.full = true;
        editor.composeEntry();
        view.log.clear();
        editor.loadMap();
        const Text text = scene.substr(0, scene.find('\0'));
        EXPECT_EQ(editor.sceneText(), text);
        EXPECT_EQ(editor.objectCount(), 7);
        // A file an add would refuse says why instead.
        if (scene == plain)
            EXPECT_TRUE(view.preview == previewOfAddedScene(text, 7, typedEntry()));
        else
            EXPECT_EQ(view.preview.substr(0, kTerminatorMessage.size()), kTerminatorMessage);
        // Shown once when the ends told the truth, twice when they did not.
        const auto shown = std::count(view.log.begin(), view.log.end(), "preview");
        EXPECT_EQ(shown, scene == plain ? 1 : 2);
    }
}

}  // namespace

namespace {

// The boxes start empty: an add before every coordinate is typed writes nothing.
TEST_F(Editor, AnAddWithAnIncompleteCoordinateIsRefused) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    for (const char* incomplete : {"", "-"}) {
        for (int axis = 0; axis < 3; ++axis) {
            typeObject();
            view.coords[axis] = incomplete;
            view.messages.clear();
            editor.addEntry();
            EXPECT_EQ(view.messages, std::vector<Text>{Text(kIncompleteCoordinatesMessage)}) << axis << incomplete;
            EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
        }
    }
    EXPECT_FALSE(editor.canUndo());
}

// A map that cannot be added to says why as soon as it is shown.
TEST_F(Editor, TheLoadSaysWhyAMapCannotBeAddedTo) {
    writeScene(game, "sn02", "SceneName t\r\nno count line");
    startIn(gameFolder());  // map 1: no file
    const Text missing = sceneFilePath(gameFolder(), "sn01");
    EXPECT_EQ(view.preview.substr(0, kUnreadableSceneMessage.size() + 2 + missing.size()),
              textfile::concatTexts({kUnreadableSceneMessage, "\r\n", missing}));
    view.userPicksMap(1);
    EXPECT_EQ(view.preview, textfile::concatTexts({kNoCountLineMessage, "\r\n", sceneFilePath(gameFolder(), "sn02")}));
    view.userTicksFullPreview(true);  // the whole-file preview says the same
    EXPECT_EQ(view.preview, textfile::concatTexts({kNoCountLineMessage, "\r\n", sceneFilePath(gameFolder(), "sn02")}));

    // No game folder and no scene file: what to do first.
    TempFolder empty;
    ProgramFolderScope here(empty);
    view = FakeView{};
    view.editor = &editor;
    startIn("");
    EXPECT_EQ(view.preview, kNoGameFolderHint);
}

// A hand-edited settings file without the final separator still finds the maps.
TEST_F(Editor, AFolderWithoutItsFinalSeparatorFindsTheMaps) {
    writeScene(game, "sn01", kScene);
    startIn(game.gbk());
    EXPECT_EQ(editor.objectCount(), 2);
    typeObject();
    editor.addEntry();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), withEntryAdded(kScene, 2, typedEntry()));
}

// The backup's bytes put back, the file replaced becoming the new backup: a
// second restore gives back what the first replaced. Each can be undone.
TEST_F(Editor, RestoreFromTheBackupTwiceGivesBackBothVersions) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    EXPECT_FALSE(editor.canRestore());
    view.messages.clear();
    editor.restoreFromBackup();  // nothing to restore from
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].substr(0, kNoBackupFileMessage.size()), kNoBackupFileMessage);

    typeObject();
    editor.addEntry();
    const Text added = readRaw(scenePath(game, "sn01"));
    EXPECT_TRUE(editor.canRestore());

    view.answers = {false};  // asked, naming the file and the backup's time: No
    editor.restoreFromBackup();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].find(kRestoreQuestion), 0u);
    EXPECT_NE(view.questions[0].find(scenePath(game, "sn01").filename().string()), Text::npos);
    EXPECT_NE(view.questions[0].find(kBackupTimeOpening), Text::npos);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), added);

    view.answers = {true};
    editor.restoreFromBackup();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_EQ(readRaw(game.path() / "sn01" / "sn01.des.bak"), added);
    EXPECT_EQ(editor.objectCount(), 2);
    EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({kUndoRestoreCaption, "\xD6\xD3\xC8\xE9\xB6\xB4", kUndoCaptionClosing}));

    view.answers = {true};
    editor.restoreFromBackup();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), added);
    EXPECT_EQ(readRaw(game.path() / "sn01" / "sn01.des.bak"), kScene);

    // Undone newest first: the second restore, the first, then the add.
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), added);
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_FALSE(editor.canUndo());
}

// A later run takes back the changes an earlier one made, newest first,
// each named with its time; greyed, saying why, once another program has
// written the file.
TEST_F(Editor, UndoAfterARestartTakesBackTheHistorysChanges) {
    core::setHistoryClock([] { return textfile::LocalTime{2026, 12, 13, 14, 3, 5, 480}; });
    writeScene(game, "sn01", kScene);
    std::vector<std::string> kept{kScene};
    {
        FakeView before;
        ItemEditor earlier{before};
        before.editor = &earlier;
        writeRaw(settingsFile(), gameFolder());
        earlier.start();
        for (const char* name : {"a1", "a2", "a3"}) {
            before.name = name;
            before.coords[0] = "1";
            before.coords[1] = "2";
            before.coords[2] = "3";
            before.model = "m";
            earlier.addEntry();
            kept.push_back(readRaw(scenePath(game, "sn01")));
        }
    }
    core::setHistoryClock([] { return textfile::LocalTime{2026, 12, 14, 9, 0, 0, 480}; });
    startIn(gameFolder());
    for (int back = 3; back >= 1; --back) {
        SCOPED_TRACE(back);
        ASSERT_TRUE(editor.canUndo());
        // "撤销添加：a3（钟乳洞，昨天 14:03）"
        EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({kUndoAddCaption, "a" + std::to_string(back),
                                                               "\xA3\xA8\xD6\xD3\xC8\xE9\xB6\xB4", kMapWhenSeparator,
                                                               "\xD7\xF2\xCC\xEC 14:03\xA3\xA9",
                                                               kUndoCaptionClosing}));
        view.messages.clear();
        editor.undoLastChange();
        EXPECT_EQ(readRaw(scenePath(game, "sn01")), kept[static_cast<size_t>(back - 1)]);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].find(kUndoneMessage), 0u);
    }
    EXPECT_FALSE(editor.canUndo());  // back at the file as it was found
    EXPECT_EQ(editor.undoCaption(), kUndoPlainCaption);

    // An add of this run comes first; once taken back, the history's offer again.
    typeObject();
    editor.addEntry();
    writeRaw(scenePath(game, "sn01"), readRaw(scenePath(game, "sn01")) + "\r\n");  // another program
    view.answers = {true};
    editor.undoLastChange();  // this run's add: refused, the file has changed; dropped
    editor.loadMap();
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.undoCaption(), kUndoChangedElsewhereCaption);
    core::setHistoryClock(nullptr);
}

// The history window's rows, and going back to a version: asked first, with
// what it undoes and how the objects differ; itself undone like any change.
TEST_F(Editor, GoingBackToAVersionAsksAndCanBeUndone) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    editor.addEntry();
    const std::string added = readRaw(scenePath(game, "sn01"));
    view.name = "rock";
    editor.addEntry();
    const std::string twice = readRaw(scenePath(game, "sn01"));
    const core::MapHistory history = editor.mapHistory();
    ASSERT_EQ(history.rows.size(), 3u);
    EXPECT_EQ(history.keepDays, 90u);
    EXPECT_TRUE(history.rows[0].current);
    EXPECT_FALSE(history.rows[1].current || history.rows[1].lost);
    EXPECT_EQ(history.rows[1].what, textfile::concatTexts({kAddVerb, " tree"}));
    EXPECT_EQ(history.rows[2].what, kFirstFoundWhat);
    EXPECT_EQ(history.rows[0].count, "4");

    view.answers = {false};
    view.questions.clear();
    EXPECT_FALSE(editor.revertToVersion(history.rows[2].id));
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), twice);
    ASSERT_EQ(view.questions.size(), 1u);
    const Text& q = view.questions[0];
    EXPECT_EQ(q.find(kRevertQuestion), 0u);
    EXPECT_NE(q.find(textfile::concatTexts({kRevertUndoesOpening, "2", kRevertUndoesClosing})), Text::npos) << q;
    EXPECT_NE(q.find(textfile::concatTexts({kAddVerb, " rock"})), Text::npos) << q;
    EXPECT_NE(q.find(textfile::concatTexts({kDifferenceTakesAway, "2", kDifferenceObjectsOpening, "tree",
                                            kNamesSeparator, "rock"})),
              Text::npos)
        << q;

    view.answers = {true};
    EXPECT_TRUE(editor.revertToVersion(history.rows[2].id));
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_EQ(editor.objectCount(), 2);
    EXPECT_EQ(editor.mapHistory().rows[0].what, textfile::concatTexts({kRevertVerb, " ", std::to_string(history.rows[2].id)}));
    view.answers = {true};
    EXPECT_TRUE(editor.revertToVersion(history.rows[1].id));  // forward again
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), added);
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    // Another program's save while the question is open: refused, nothing written.
    const std::string savedElsewhere = kScene + "\r\n";
    view.answers = {true};
    view.whileAsking = [&] { writeRaw(scenePath(game, "sn01"), savedElsewhere); };
    view.messages.clear();
    EXPECT_FALSE(editor.revertToVersion(history.rows[1].id));
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), savedElsewhere);
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back().find(kRevertChangedMeanwhileMessage), 0u) << view.messages.back();
    // Going back names what the other program saved, kept as the next version first.
    view.whileAsking = nullptr;
    view.answers = {false};
    view.questions.clear();
    EXPECT_FALSE(editor.revertToVersion(history.rows[1].id));
    ASSERT_EQ(view.questions.size(), 1u);
    const size_t nextId = core::readSceneHistory(scenePath(game, "sn01").string(), std::nullopt).nextId;
    EXPECT_NE(view.questions[0].find(textfile::concatTexts({kRevertOutsideOpening})), Text::npos) << view.questions[0];
    EXPECT_NE(view.questions[0].find(textfile::concatTexts({kRevertOutsideMiddle, std::to_string(nextId),
                                                            kRevertOutsideClosing})),
              Text::npos)
        << view.questions[0];
    // The list always has a current row: the other program's file, not yet a version.
    const core::MapHistory elsewhere = editor.mapHistory();
    ASSERT_FALSE(elsewhere.rows.empty());
    EXPECT_EQ(elsewhere.rows[0].id, 0u);
    EXPECT_TRUE(elsewhere.rows[0].current);
    EXPECT_EQ(elsewhere.rows[0].what, kChangedElsewhereRow);
    EXPECT_EQ(elsewhere.rows[0].size, std::to_string(savedElsewhere.size()));
    for (size_t k = 1; k < elsewhere.rows.size(); ++k) EXPECT_FALSE(elsewhere.rows[k].current) << k;
    writeRaw(scenePath(game, "sn01"), kScene);
    // The version the file holds: nothing to write, nothing asked.
    view.questions.clear();
    EXPECT_FALSE(editor.revertToVersion(history.rows[2].id));
    EXPECT_TRUE(view.questions.empty());
    ASSERT_TRUE(editor.setKeepDays(30));
    EXPECT_EQ(editor.mapHistory().keepDays, 30u);
}

TEST_F(Editor, TheRestoreQuestionSaysWhatTheBackupBringsBack) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    typeObject();
    editor.addEntry();
    view.answers = {false};
    view.questions.clear();
    editor.restoreFromBackup();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_NE(view.questions[0].find(textfile::concatTexts({kDifferenceTakesAway, "1", kDifferenceObjectsOpening, "tree"})),
              Text::npos)
        << view.questions[0];
    EXPECT_NE(view.questions[0].find(textfile::concatTexts({kDifferenceCountNow, "3", kDifferenceCountThen, "2"})),
              Text::npos);
}

}  // namespace

namespace {

// The objects window's requests: an object as the template for the next,
// a point of the plan, and a removal that can be undone.
TEST_F(Editor, ObjectsWindowRequestsFillTheBoxesAndRemoveWithUndo) {
    writeScene(game, "sn01", kScene);
    startIn(gameFolder());
    editor.useAsTemplate("lamp", "12.5", "-3", "0.4", "lamp.mdl");
    EXPECT_EQ(view.name, "lamp");
    EXPECT_EQ(view.coords[0], "13");
    EXPECT_EQ(view.coords[1], "-3");
    EXPECT_EQ(view.coords[2], "0");
    EXPECT_EQ(view.model, "lamp.mdl");
    EXPECT_EQ(view.preview, composeObjectEntry("lamp", "13", "-3", "0", "lamp.mdl"));
    // An object whose coordinate no box can hold is refused, the boxes kept.
    for (const char* far : {"2000000000000000000", "-2147483648.6", "2147483647.5"}) {
        SCOPED_TRACE(far);
        view.messages.clear();
        editor.useAsTemplate("tower", "1", far, "2", "tower.mdl");
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].find(kTemplateBeyondBoxesMessage), 0u);
        EXPECT_NE(view.messages[0].find(far), Text::npos);
        EXPECT_EQ(view.name, "lamp");
        EXPECT_EQ(view.coords[1], "-3");
    }
    editor.useAsTemplate("edge", "-2147483648.4", "2147483647", "0", "m");
    EXPECT_EQ(view.coords[0], "-2147483648");
    EXPECT_EQ(view.coords[1], "2147483647");
    editor.useAsTemplate("lamp", "12.5", "-3", "0.4", "lamp.mdl");
    editor.placeAt(Axis::X, "-7.6", Axis::Z, "100");
    EXPECT_EQ(view.coords[0], "-8");
    EXPECT_EQ(view.coords[1], "-3");
    EXPECT_EQ(view.coords[2], "100");

    editor.addEntry();
    const Text added = readRaw(scenePath(game, "sn01"));
    // Where the objects window finds the object the add wrote.
    EXPECT_EQ(added.compare(editor.lastAddedEntryAt(), 12, "Object lamp\r"), 0);
    view.answers = {false};
    editor.removeObjects({9});  // the new object's block starts on line 9
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].find(kRemoveQuestion), 0u);
    EXPECT_NE(view.questions[0].find("lamp  (-8, -3, 100)"), Text::npos);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), added);

    view.answers = {true};
    editor.removeObjects({9});
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), kScene);
    EXPECT_EQ(editor.objectCount(), 2);
    EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({kUndoRemoveCaption, "\xD6\xD3\xC8\xE9\xB6\xB4 lamp", kUndoCaptionClosing}));
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), added);
}

}  // namespace

namespace {

Text placedEntry(const char* name, const char* x, const char* quaternion) {
    return textfile::concatTexts({"Object ", name, "\r\n{\r\n  Position: ", x, " 0 5\r\n  Quaternion: ", quaternion,
                                  "\r\n  model=m.mdl\r\n}"});
}

// A change across maps (the find window's) is one undo step on every map or
// on none, in this run and, by the change's id in each history, after a restart.
TEST_F(Editor, AChangeAcrossMapsIsOneUndoStep) {
    const Text sn01 = textfile::concatTexts({"Scene a\r\nDummeyObjects 1\r\n", placedEntry("lamp", "1", "-1.000 0.000 0.000 0.000")});
    const Text sn02 = textfile::concatTexts({"Scene b\r\nDummeyObjects 1\r\n", placedEntry("post", "7", "-1.000 0.000 0.000 0.000")});
    writeScene(game, "sn01", sn01);
    writeScene(game, "sn02", sn02);
    startIn(gameFolder());
    const Text what = "\xCC\xE6\xBB\xBB\xC4\xA3\xD0\xCD\xA3\xBAm.mdl \xA1\xFA n.mdl";  // "ti huan mo xing: m.mdl -> n.mdl"
    // Each map's rows kept alive while the change is made.
    std::vector<std::vector<TakenChange>> made(2);
    const auto replaceBoth = [&] {
        ObjectChange toN;
        toN.model = "n.mdl";
        std::vector<MapEdit> edits;
        edits.push_back({core::sceneFilePath(gameFolder(), "sn01"), rowsChanger({{3, toN}}, &made[0]), textfile::digestOf(sn01)});
        edits.push_back({core::sceneFilePath(gameFolder(), "sn02"), rowsChanger({{3, toN}}, &made[1]), textfile::digestOf(sn02)});
        return editor.changeAcrossMaps(std::move(edits), VersionNote{VersionKind::replace, "m.mdl \xA1\xFA n.mdl"});
    };
    const auto withN = [](const Text& text) {
        Text out = text;
        out.replace(out.find("model=m.mdl"), 11, "model=n.mdl");
        return out;
    };
    ASSERT_EQ(replaceBoth(), WindowChange::done);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), withN(sn01));
    EXPECT_EQ(readRaw(scenePath(game, "sn02")), withN(sn02));
    EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({kUndoAcrossMapsCaption, what, kUndoCaptionClosing}));
    view.messages.clear();
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), sn01);
    EXPECT_EQ(readRaw(scenePath(game, "sn02")), sn02);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], textfile::concatTexts({kUndoneAcrossMapsMessage, what}));
    EXPECT_FALSE(editor.canUndo());

    // One map changed since: refused on both, said, and the step kept.
    ASSERT_EQ(replaceBoth(), WindowChange::done);
    const Text edited = textfile::concatTexts({withN(sn02), "\r\n"});
    writeRaw(scenePath(game, "sn02"), edited);
    view.messages.clear();
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), withN(sn01));
    EXPECT_EQ(readRaw(scenePath(game, "sn02")), edited);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("sn02.des"), Text::npos);
    EXPECT_EQ(view.messages[0].find("sn01.des"), Text::npos);
    EXPECT_TRUE(editor.canUndo());

    // After a restart, the history's change id makes it the same one step.
    writeRaw(scenePath(game, "sn02"), withN(sn02));
    FakeView later;
    ItemEditor restarted{later};
    later.editor = &restarted;
    restarted.start();
    ASSERT_TRUE(restarted.canUndo());
    EXPECT_EQ(restarted.undoCaption().rfind(textfile::concatTexts({kUndoAcrossMapsCaption, what}), 0), 0u)
        << restarted.undoCaption();
    restarted.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), sn01);
    EXPECT_EQ(readRaw(scenePath(game, "sn02")), sn02);
}

// The find window's model: maps searched, rows sorted, and a choice of rows
// changed as one change across their maps, guarded by what was searched.
TEST_F(Editor, WhatTheFindWindowFoundIsChangedOnlyWhereItWasFound) {
    const Text sn01 = textfile::concatTexts({"DummeyObjects 2\r\n", placedEntry("lamp10", "1", "-1.000 0.000 0.000 0.000"),
                                             "\r\n", placedEntry("lamp9", "2", "-0.707 0.000 -0.707 0.000")});
    const Text sn03 = textfile::concatTexts({"DummeyObjects 1\r\n", placedEntry("lamp1", "3", "-1.000 0.000 0.000 0.000")});
    writeScene(game, "sn01", sn01);
    writeScene(game, "sn03", sn03);
    startIn(gameFolder());
    FindQuery query;
    query.name.emplace("lamp*", false);
    std::vector<MapSearched> maps;
    std::vector<FoundObject> rows;
    for (int32_t map = 0; map < 3; ++map) {
        maps.push_back(searchMap(gameFolder(), map, query));
        for (const FoundObject& o : maps.back().found) rows.push_back(o);
    }
    EXPECT_EQ(maps[1].outcome, textfile::ReadOutcome::absent);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].yaw, "90.0");
    sortFound(rows, FoundColumn::name, true);  // natural order: 1, 9, 10
    EXPECT_EQ(rows[0].name + rows[1].name + rows[2].name, "lamp1lamp9lamp10");
    sortFound(rows, FoundColumn::map, false);
    EXPECT_EQ(foundCell(rows[0], FoundColumn::map), "sn03");
    EXPECT_EQ(foundCell(rows[2], FoundColumn::name) + foundCell(rows[2], FoundColumn::line), "lamp102");  // ties keep their order

    std::vector<std::vector<TakenChange>> made;
    FoundChange replace = modelReplacedIn(rows, maps, gameFolder(), "m.mdl", "n.mdl", made);
    EXPECT_EQ(replace.question, textfile::concatTexts({kReplaceQuestionOpening, "2", kReplaceQuestionMiddle, "3",
                                                       kReplaceQuestionClosing}));
    ASSERT_EQ(editor.changeAcrossMaps(std::move(replace.edits), replace.note), WindowChange::done);
    EXPECT_EQ(readRaw(scenePath(game, "sn03")).find("model=m.mdl"), std::string::npos);
    const std::string replaced01 = readRaw(scenePath(game, "sn01"));
    EXPECT_EQ(replaced01.find("model=m.mdl"), std::string::npos);
    // What was found is now stale: a change from it is refused, nothing written.
    view.messages.clear();
    FoundChange remove = objectsRemovedFrom({rows[0]}, maps, gameFolder());
    EXPECT_EQ(editor.changeAcrossMaps(std::move(remove.edits), remove.note), WindowChange::fileChanged);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], kFileChangedElsewhereMessage);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), replaced01);
    // Found again, the removal goes through and names each map's count.
    maps.assign({searchMap(gameFolder(), 0, query)});
    remove = objectsRemovedFrom(maps[0].found, maps, gameFolder());
    EXPECT_EQ(remove.question, textfile::concatTexts({kRemoveFoundQuestion, "\r\nsn01", kColonClosing, "2",
                                                      kObjectsSubjectClosing}));
    EXPECT_EQ(editor.changeAcrossMaps(std::move(remove.edits), remove.note), WindowChange::done);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), "DummeyObjects 0");
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), replaced01);
}

// Paste from the clipboard and cut: each one write, one undo step named for
// what it takes back, the pasted blocks byte for byte with exact sums.
TEST_F(Editor, PasteAndCutAreOneUndoStepEach) {
    const Text scene = textfile::concatTexts({"Scene t\r\nDummeyObjects 1\r\n",
                                              placedEntry("lamp", "1", "-1.000 0.000 0.000 0.000")});
    // From another map: a GBK name whose second byte is "\", decimals, tabs.
    const Text clip = "Object \x95\x5C\r\n{\r\n\tPosition: 2.5 0 -1\r\n\tmodel=m.mdl\r\n}\r\n"
                      "Object tree\r\n{\r\n\tPosition: 4 1 0.25\r\n}\r\n";
    writeScene(game, "sn01", scene);
    startIn(gameFolder());
    ObjectChange by;
    by.by = {{"10", "0", "-0.5"}};
    EXPECT_EQ(editor.pasteObjects(clip, {1, 6}, by, ""), WindowChange::done);
    EXPECT_TRUE(view.messages.empty()) << (view.messages.empty() ? "" : view.messages[0]);
    const Text pasted = textfile::concatTexts(
        {"Scene t\r\nDummeyObjects 3\r\n", placedEntry("lamp", "1", "-1.000 0.000 0.000 0.000"),
         "\r\nObject \x95\x5C\r\n{\r\n\tPosition: 12.5 0 -1.5\r\n\tmodel=m.mdl\r\n}\r\nObject tree\r\n{\r\n\tPosition: 14 1 -0.25\r\n}"});
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), pasted);
    EXPECT_EQ(pasted.compare(editor.lastAddedEntryAt(), 7, "Object "), 0);
    EXPECT_EQ(editor.undoCaption(),
              textfile::concatTexts({kUndoPasteCaption, "2", kObjectsSubjectClosing, kOnFirstMap, kUndoCaptionClosing}));
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), scene);

    // In place: the blocks exactly as copied.
    EXPECT_EQ(editor.pasteObjects(clip, {6}, {}, "tree"), WindowChange::done);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")),
              textfile::concatTexts({"Scene t\r\nDummeyObjects 2\r\n", placedEntry("lamp", "1", "-1.000 0.000 0.000 0.000"),
                                     "\r\nObject tree\r\n{\r\n\tPosition: 4 1 0.25\r\n}"}));
    editor.undoLastChange();

    // An object that cannot be moved: said as the clipboard's line, nothing written.
    view.messages.clear();
    EXPECT_EQ(editor.pasteObjects("Object s\r\n{\r\n\tmodel=s.wav\r\n}\r\n", {1}, by, "s"), WindowChange::refused);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].rfind(kPasteRefusedOpening, 0), 0u);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), scene);

    // Cut: taken out without a question, one undo step.
    view.messages.clear();
    EXPECT_EQ(editor.cutObjects({3}, textfile::digestOf(scene), "lamp"), WindowChange::done);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(readRaw(scenePath(game, "sn01")).find("Object lamp"), std::string::npos);
    EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({kUndoCutCaption, "lamp", kOnFirstMap, kUndoCaptionClosing}));
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), scene);
    // From a text the file no longer holds: nothing written.
    EXPECT_EQ(editor.cutObjects({3}, textfile::digestOf(std::string("other")), "lamp"), WindowChange::fileChanged);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), scene);
}

// Changes from the objects window: each one write that gives exactly the
// core's bytes, nothing said, one undo step named for what it takes back,
// and undone byte for byte.
TEST_F(Editor, ObjectsWindowChangesAreOneUndoStepEach) {
    const Text scene = textfile::concatTexts({"Scene t\r\nDummeyObjects 3\r\n",
                                              placedEntry("lamp", "1", "-1.000 0.000 0.000 0.000"), "\r\n",
                                              placedEntry("tree", "2.50", "-0.707 0.000 -0.707 0.000"), "\r\n",
                                              placedEntry("rock", "-3", "0.707 0.707 0.000 0.000")});
    // The three objects' "Object" lines.
    const std::vector<uint32_t> all = {3, 9, 15};
    ObjectChange moved, renamed, turned, stepped;
    moved.by = {{"1", "0", "-0.5"}};
    renamed.name = "lamp_2";
    turned.turn = 90;
    stepped.by = {{"10", "0", "0"}};
    struct Case {
        const char* name;
        ChangeKind kind;
        std::vector<uint32_t> lines;
        const ObjectChange& change;
        uint32_t copies;  // 0: a change in place
        std::string_view caption;
        Text subject;
    };
    const Case cases[] = {
        {"move three", ChangeKind::move, all, moved, 0, kUndoMoveCaption, textfile::concatTexts({"3", kObjectsSubjectClosing})},
        {"rename one", ChangeKind::edit, {3}, renamed, 0, kUndoEditCaption, "lamp"},
        {"turn one", ChangeKind::turn, {9}, turned, 0, kUndoTurnCaption, "lamp"},
        {"row of five", ChangeKind::duplicate, {3}, stepped, 5, kUndoDuplicateCaption,
         textfile::concatTexts({"lamp", kCopiesTimes, "5"})},
    };
    writeScene(game, "sn01", scene);
    startIn(gameFolder());
    const textfile::Digest seen = textfile::digestOf(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.messages.clear();
        const WindowChange done = c.copies ? editor.duplicateObjects(c.lines, c.copies, c.change, seen, "lamp")
                                           : editor.changeObjects(c.lines, c.change, c.kind, seen, "lamp");
        EXPECT_EQ(done, WindowChange::done);
        EXPECT_TRUE(view.messages.empty()) << (view.messages.empty() ? "" : view.messages[0]);
        Text want;
        if (c.copies) {
            const DuplicatedObject copies = copiesOfObject(scene, c.lines[0], c.copies, c.change);
            want = scene;
            for (const Text& copy : copies.copies) want = textfile::concatTexts({want, "\r\n", copy});
            want.replace(want.find("DummeyObjects 3"), 15, "DummeyObjects 8");
            // The first copy is where the window looks for the copies.
            EXPECT_EQ(want.compare(editor.lastAddedEntryAt(), 12, "Object lamp\r"), 0);
        } else {
            want = withObjectsChanged(scene, c.lines, c.change).text;
        }
        EXPECT_EQ(readRaw(scenePath(game, "sn01")), want);
        EXPECT_EQ(editor.sceneText(), want);
        EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({c.caption, c.subject, kOnFirstMap, kUndoCaptionClosing}));
        editor.undoLastChange();
        EXPECT_EQ(readRaw(scenePath(game, "sn01")), scene);
        EXPECT_FALSE(editor.canUndo());
        // The message names the step, what it changed and the map.
        ASSERT_FALSE(view.messages.empty());
        const std::string_view undone = c.caption.substr(std::string_view(kUndoAcrossMapsCaption).size());
        EXPECT_EQ(view.messages.back().rfind(textfile::concatTexts({kUndoneAcrossMapsMessage, undone, c.subject, kOnFirstMap,
                                                                    "\r\n"}),
                                             0),
                  0u)
            << view.messages.back();
    }

    // Refused because another program changed the file since: the step is named.
    ASSERT_EQ(editor.changeObjects(all, moved, ChangeKind::move, seen, "lamp"), WindowChange::done);
    const Text movedText = readRaw(scenePath(game, "sn01"));
    // Once the window has read the file changed, the item is greyed and says
    // why; read back as written, it is offered again.
    const Text movedCaption = editor.undoCaption();
    writeRaw(scenePath(game, "sn01"), movedText + " ");
    editor.loadMap();
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.undoCaption(), textfile::concatTexts({kUndoMoveCaption, kChangedSinceStepOpening, "\xD2\xC6\xB6\xAF",
                                                           kChangedSinceCaptionClosing, kUndoCaptionClosing}));
    editor.noteFileSeen(editor.scenePath(), textfile::digestOf(movedText));  // as the objects window reads it
    EXPECT_TRUE(editor.canUndo());
    EXPECT_EQ(editor.undoCaption(), movedCaption);
    editor.noteFileSeen(editor.scenePath(), textfile::digestOf(movedText + " "));
    EXPECT_FALSE(editor.canUndo());
    writeRaw(scenePath(game, "sn01"), movedText);
    editor.loadMap();
    EXPECT_TRUE(editor.canUndo());
    writeRaw(scenePath(game, "sn01"), movedText + "\r\n");
    view.questions.clear();
    view.answers = {true};  // and dropped
    editor.undoLastChange();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].rfind(textfile::concatTexts({kChangedSinceStepOpening, "\xD2\xC6\xB6\xAF",  // "yi dong"
                                                             kChangedSinceStepClosing}),
                                      0),
              0u)
        << view.questions[0];
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), movedText + "\r\n");
    writeRaw(scenePath(game, "sn01"), scene);
    editor.loadMap();

    // A table of values that the file already holds writes nothing.
    view.messages.clear();
    ObjectChange same;
    same.x = "2.5";
    EXPECT_EQ(editor.changeEachObject({{9, same}}, seen, "tree"), WindowChange::unchanged);
    EXPECT_FALSE(editor.canUndo());

    // The strip's change writes what was typed, then says what the checks
    // would warn about in it; the only message such a change gives.
    ObjectChange spaced;
    spaced.model = "m.mdl ";
    EXPECT_EQ(editor.changeEachObject({{9, spaced}}, seen, "tree"), WindowChange::done);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], textfile::concatTexts({kHintOpening, kModelSpacingWarning}));
    editor.undoLastChange();
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), scene);
    view.messages.clear();

    // A file changed since the window read it: said, nothing written.
    const Text other = textfile::concatTexts({scene, "\r\n"});
    writeRaw(scenePath(game, "sn01"), other);
    EXPECT_EQ(editor.changeObjects(all, moved, ChangeKind::move, seen, ""), WindowChange::fileChanged);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], kFileChangedElsewhereMessage);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), other);

    // An object that cannot take the change: its line said, nothing written.
    view.messages.clear();
    EXPECT_EQ(editor.changeObjects({15}, turned, ChangeKind::turn, textfile::digestOf(other), "rock"),
              WindowChange::refused);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find(kTiltedForChange), Text::npos);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), other);
    EXPECT_FALSE(editor.canUndo());

    // A file that cannot be written back whole: said as a change, not as an add.
    view.messages.clear();
    const Text cut = textfile::concatTexts({other, std::string_view("\x1A", 1)});
    writeRaw(scenePath(game, "sn01"), cut);
    EXPECT_EQ(editor.changeObjects({3}, moved, ChangeKind::move, textfile::digestOf(cut), "lamp"),
              WindowChange::refused);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].find(kTerminatorForChangeMessage), 0u);
    EXPECT_EQ(readRaw(scenePath(game, "sn01")), cut);
}

}  // namespace
