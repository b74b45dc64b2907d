// Stored settings on a real SQLite file: typed values across reopening, durability against
// a killed process, the explicit write-out, and damaged databases kept aside.
#include "platform/storage/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "support/lock_holder.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each kept database may have SQLite's -wal and -shm companions beside it under the same prefix.
// Skipping those makes the count one per database, so callers can compare the size with 1 or 2.
std::vector<fs::path> DamagedCopies(const std::string& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename().string();
        if (name.find("settings.db.damaged-") == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    // Directory iteration has no defined order, so the paths are sorted by name to make the
    // indices repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Tests call Log::ClearRecent() just before the step they measure, so that the count covers that
// step alone. rfind with position 0 matches at the start of the line and nowhere else, so a line
// that merely mentions "error: " later on adds 0.
int ErrorLines() {
    int n = 0;
    for (auto& l : Log::Recent()) n += l.rfind("error: ", 0) == 0;
    return n;
}

// Settings is reached through static calls, so the process works with one store at a time and each
// test has to close what it opened. dir is a member, so it is built before SetUp and outlives
// TearDown: the store is closed while its directory object still exists.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        ASSERT_TRUE(Settings::Open(dir.path()));
    }
    void TearDown() override { Settings::Close(); }
    // Goes through a full close and open on the same directory, so the reads that follow have to
    // get their values from what was stored, not from the session that wrote them.
    void Reopen() {
        Settings::Close();
        ASSERT_TRUE(Settings::Open(dir.path()));
    }
    TempDir dir;
};
}  // namespace

TEST_F(SettingsStore, ValuesKeepTheirTypesAcrossReopening) {
    Settings::SetInt("Candle", -20);
    Settings::SetFloat("StSelectPosY", 0.3f);
    // The leading zero would be lost if the text were taken for a number on the way in or out.
    Settings::SetString("Skin", "01");
    Settings::SetString("Empty", "");
    // Mixes multi-byte UTF-8, quotes and a newline, so the same value tests plain storage here and
    // JSON escaping in the dump below.
    Settings::SetString("Text", "初回起動 \"quoted\"\n");
    Reopen();
    EXPECT_EQ(Settings::GetInt("Candle", 7), -20);
    // Exact comparison is right here: a float widened to SQLite's double and narrowed again gives
    // the same float.
    EXPECT_EQ(Settings::GetFloat("StSelectPosY", 7), 0.3f);
    EXPECT_EQ(Settings::GetString("Skin", "x"), "01");
    // An empty string must stay distinct from an absent key. HasKey shows the row exists, and the
    // default "x" in the next read would appear if it did not.
    EXPECT_TRUE(Settings::HasKey("Empty"));
    EXPECT_EQ(Settings::GetString("Empty", "x"), "");
    EXPECT_EQ(Settings::GetString("Text"), "初回起動 \"quoted\"\n");
    // The dump lists keys by name, not in the order they were set: Skin comes before StSelectPosY
    // although it was written after it. The float has to print as 0.3, not as the longer digits of
    // its double value. Inside the raw literals \n is a backslash and an n, the escaped form of
    // the newline stored above.
    EXPECT_EQ(
        Settings::DumpJson(),
        R"({"Candle":{"type":"int","value":-20},"Empty":{"type":"string","value":""},)"
        R"("Skin":{"type":"string","value":"01"},"StSelectPosY":{"type":"float","value":0.3},)"
        R"("Text":{"type":"string","value":"初回起動 \"quoted\"\n"}})");
}

TEST_F(SettingsStore, AbsentKeysReadTheirDefaultAndDeleteRemoves) {
    EXPECT_FALSE(Settings::HasKey("Volume"));
    EXPECT_EQ(Settings::GetFloat("Volume", 1.f), 1.f);
    EXPECT_EQ(Settings::GetString("FirstOpenTime", "0"), "0");
    // Zero is stored on purpose: a key whose value is 0 still counts as present.
    Settings::SetInt("NoAds", 0);
    Settings::SetInt("World", 2);
    EXPECT_TRUE(Settings::HasKey("NoAds"));  // presence alone is what the ad manager asks
    Settings::DeleteKey("NoAds");
    // Deleting a key that was never set must leave the other rows alone; World is read back after
    // the reopen to show it.
    Settings::DeleteKey("NeverThere");
    Reopen();
    EXPECT_FALSE(Settings::HasKey("NoAds"));
    EXPECT_EQ(Settings::GetInt("World", 1), 2);
    Settings::DeleteAll();
    EXPECT_EQ(Settings::DumpJson(), "{}");
}

TEST_F(SettingsStore, OverwritingChangesTheType) {
    Settings::SetString("Vibration", "1");
    Settings::SetInt("Vibration", 0);
    Reopen();
    // The defaults 5 and "none" differ from both stored values, so they separate the outcomes: 0
    // is the new int, and "none" means the earlier string "1" is no longer readable under this
    // key.
    EXPECT_EQ(Settings::GetInt("Vibration", 5), 0);
    EXPECT_EQ(Settings::GetString("Vibration", "none"), "none");
}

// A value read as another type reads as absent: the caller's default, and the stored value
// is left as it was.
TEST_F(SettingsStore, ReadingAnotherTypeGivesTheDefaultAndKeepsTheValue) {
    Settings::SetString("Skin", "04");
    Settings::SetFloat("Volume", 0.f);
    Settings::SetInt("Candle", 12);
    // The defaults are chosen to expose a conversion. Parsing "04" would give 4, not 1; turning
    // the float 0 into an int would give 0, not 1; and printing the int 12 would give "12", not
    // "d".
    EXPECT_EQ(Settings::GetInt("Skin", 1), 1);
    EXPECT_EQ(Settings::GetFloat("Skin", 2.f), 2.f);
    EXPECT_EQ(Settings::GetInt("Volume", 1), 1);
    EXPECT_EQ(Settings::GetString("Candle", "d"), "d");
    EXPECT_EQ(Settings::GetFloat("Candle", 3.f), 3.f);
    EXPECT_TRUE(Log::Contains("\"Skin\" is stored with another type"));
    // Read again with the matching types, after the mismatched reads, to show that those neither
    // converted nor removed the rows.
    EXPECT_EQ(Settings::GetString("Skin"), "04");
    EXPECT_EQ(Settings::GetFloat("Volume", 1.f), 0.f);
    EXPECT_EQ(Settings::GetInt("Candle"), 12);
}

TEST_F(SettingsStore, FloatEdgesSurvive) {
    // A fixed number of decimals would flatten this to 0; the exponent has to survive.
    Settings::SetFloat("Tiny", 1e-30f);
    Settings::SetFloat("Neg", -0.f);
    Settings::SetFloat("NaN", NAN);
    Reopen();
    EXPECT_EQ(Settings::GetFloat("Tiny"), 1e-30f);
    // -0.f compares equal to 0.f, so the sign bit is tested instead. The default 1.f has a clear
    // sign bit, so a missing key fails here as well.
    EXPECT_TRUE(std::signbit(Settings::GetFloat("Neg", 1.f)));
    // SQLite turns a bound NaN into NULL, so a plain column read would not give it back. NaN is
    // also unequal to itself, which rules out EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Settings::GetFloat("NaN", 1.f)));
}

// The explicit write-out is a full checkpoint: the main database file alone holds the data.
TEST_F(SettingsStore, SaveCheckpointsIntoTheDatabaseFile) {
    Settings::SetInt("Candle", 41);
    Settings::Save();
    TempDir copy;
    // Copied while the store is still open, because closing the last connection to a WAL database
    // normally checkpoints it too and would hide a Save that did nothing.
    fs::copy_file(dir / "settings.db", copy / "settings.db");  // no -wal beside it
    Settings::Close();
    ASSERT_TRUE(Settings::Open(copy.path()));
    EXPECT_EQ(Settings::GetInt("Candle"), 41);
}

// Each write is on disk when it returns: a child killed with SIGKILL right after a
// write has lost none of the writes it reported.
TEST(SettingsDurability, KilledWriterLosesNothingItReported) {
    // The child writes settings and reports each finished round through the pipe; the parent kills
    // it in mid-stream and compares the database with the last number reported. The store is
    // opened by the child after the fork and by the parent once the child is gone, so no SQLite
    // connection crosses the fork.
    TempDir dir;
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        Log::SetDestination("");
        // _exit ends the child without running the exit handlers and test teardown inherited from
        // the parent. The codes 3 and 4 tell a failed open from a failed pipe write.
        if (!Settings::Open(dir.path())) _exit(3);
        for (int i = 1;; ++i) {
            Settings::SetInt("Candle", i);
            Settings::SetString("ClearStage", "{\"clearStageNos\":[" + std::to_string(i) + "]}");
            // Sent after both setters have returned, so a number in the pipe vouches for the two
            // writes of that round. An int is far below PIPE_BUF, so it arrives whole or not at
            // all.
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    // The parent has to drop its own write end. Otherwise the draining loop after the kill would
    // never see end of file and would block for good.
    close(pipefd[1]);
    int last = 0;
    while (last < 40)
        ASSERT_EQ(read(pipefd[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting before the pipe is drained ensures the child has ended: its write end is closed, and
    // its locks on the database are released before the parent opens it.
    waitpid(child, &status, 0);
    // Anything still in the pipe was also acknowledged before the kill.
    int more = 0;
    while (read(pipefd[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more)) last = more;
    close(pipefd[0]);
    // Confirms that the signal ended the child, not one of its own _exit calls.
    ASSERT_TRUE(WIFSIGNALED(status));

    Log::SetDestination("");
    ASSERT_TRUE(Settings::Open(dir.path()));
    int stored = Settings::GetInt("Candle");
    // Example: if 40 was the last number reported, 40 must be stored. 41 is possible too, when
    // SetInt finished but the kill came before the report.
    EXPECT_GE(stored, last);
    EXPECT_LE(stored, last + 1);  // the write in flight at the kill may or may not have landed
    EXPECT_EQ(Settings::GetString("ClearStage").find("{\"clearStageNos\":["), 0u);
    Settings::Close();
}

// One way of spoiling a closed database file. The lambdas below capture nothing, so they convert
// to the plain function pointer.
struct Damage {
    const char* name;
    void (*apply)(const std::string& dbFile);
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
inline void PrintTo(const Damage& v, std::ostream* os) { *os << v.name; }

class DamagedDatabase : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, IsKeptAsideAndAFreshStoreWorks) {
    TempDir dir;
    Log::SetDestination("");
    ASSERT_TRUE(Settings::Open(dir.path()));
    // 200 values of 100 bytes are about 20000 bytes, enough to spread over several 4096-byte
    // pages, so the offsets used by the damage functions fall inside the file.
    for (int i = 0; i < 200; ++i)
        Settings::SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    // Closed first, so that the damage lands on a file no connection is using.
    Settings::Close();
    GetParam().apply(dir / "settings.db");
    // Taken after the damage: the copy set aside has to match the spoiled file byte for byte, not
    // the original.
    std::string damagedBytes = ReadBytes(dir / "settings.db");

    Log::ClearRecent();
    // False reports that the old data was not opened. The store is usable all the same, as the
    // write below and the clean reopen show.
    EXPECT_FALSE(Settings::Open(dir.path()));
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(Log::Contains("kept as"));
    auto copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0].string()), damagedBytes);

    Settings::SetInt("Candle", 3);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir.path()));
    EXPECT_EQ(Settings::GetInt("Candle"), 3);
    // The replacement starts empty; rows from the damaged file are not carried over.
    EXPECT_FALSE(Settings::HasKey("key1"));
    Settings::Close();

    // A second damaged file in the same second is kept beside the first, not over it.
    std::ofstream(dir / "settings.db", std::ios::binary | std::ios::trunc)
        << "second damage, not a database file";
    EXPECT_FALSE(Settings::Open(dir.path()));
    Settings::Close();
    copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    // The names are sorted as text and this test does not fix their suffixes, so the first copy
    // may be at either index.
    bool firstKept = ReadBytes(copies[0].string()) == damagedBytes ||
                     ReadBytes(copies[1].string()) == damagedBytes;
    EXPECT_TRUE(firstKept);
}

// The last lambda turns each Damage name into part of the test name, so the names must be unique
// and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedDatabase,
    ::testing::Values(Damage{"NotADatabase",
                             [](const std::string& f) {
                                 std::ofstream(f, std::ios::binary | std::ios::trunc)
                                     << "{\"Skin\":\"01\"} this is no database";
                             }},
                      Damage{"CorruptPages",
                             [](const std::string& f) {
                                 // Keep the header, scribble over the b-tree pages.
                                 std::fstream io(f,
                                                 std::ios::binary | std::ios::in | std::ios::out);
                                 // Opened for both reading and writing, so the file is not
                                 // truncated and keeps its length. The 12288 junk bytes start at
                                 // offset 4104, leaving the first page whole, and end at 16392.
                                 io.seekp(4096 + 8);
                                 std::string junk(3 * 4096, '\x5a');
                                 io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                             }},
                      Damage{"Truncated",
                             [](const std::string& f) { fs::resize_file(f, 4096 + 100); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsOpen, UnusableDirectoryStillGivesAWorkingSessionStore) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    Log::SetDestination("");
    Log::ClearRecent();
    // No settings.db can be created beneath a regular file, so the open fails for a reason other
    // than damage.
    EXPECT_FALSE(Settings::Open(dir / "file"));  // a file where the directory should be
    EXPECT_EQ(ErrorLines(), 1);
    Settings::SetInt("Candle", 2);
    EXPECT_EQ(Settings::GetInt("Candle"), 2);
    Settings::Close();
    // The obstructing file must come through unchanged, neither replaced by a directory nor moved
    // aside.
    EXPECT_EQ(ReadBytes(dir / "file"), "x");
}

// A database another process holds locked is in use, not damaged: it is left where it is.
TEST(SettingsOpen, ALockedDatabaseIsLeftAlone) {
    TempDir dir;
    Log::SetDestination("");
    ASSERT_TRUE(Settings::Open(dir.path()));
    Settings::SetString("Skin", "04");
    Settings::Close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. Setting locking_mode
    // first makes this connection keep the whole file to itself. SQLite tracks locks per
    // connection, so one in this process can stand in for another program.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    Log::ClearRecent();
    EXPECT_FALSE(Settings::Open(dir.path()));
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(Log::Contains("not kept this session"));
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    Settings::SetInt("Candle", 1);  // the session store still answers
    EXPECT_EQ(Settings::GetInt("Candle"), 1);
    // The session store is closed before the lock is released, so the open further down starts
    // afresh and can reach the real file.
    Settings::Close();
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(Settings::Open(dir.path()));
    // The value from before the lock proves that the original database stayed in place.
    EXPECT_EQ(Settings::GetString("Skin"), "04");
    Settings::Close();
}

namespace {
// Runs `sql` on the database file with the SQLite library directly, as another program would.
void RawSql(const std::string& dbFile, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    // EXPECT, not ASSERT, so a failing statement still reaches the free and close below. msg stays
    // null on success, which sqlite3_free accepts.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}
}  // namespace

// A settings table of another shape is not ours to use: it is kept aside whole like any
// damaged file, and the fresh store keeps one row per key and takes every write.
TEST(SettingsFaults, ATableThatIsNotOursIsKeptAside) {
    // Each schema is valid SQL and gives an intact database, so the refusal has to come from the
    // table's shape. Even a harmless-looking extra column with a default counts as foreign.
    const struct {
        const char* name;
        const char* schema;
    } cases[] = {
        {"NoPrimaryKey", "CREATE TABLE settings (key TEXT, type INTEGER NOT NULL, value)"},
        {"ExtraNotNullColumn",
         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
         "owner TEXT NOT NULL DEFAULT 'x')"},
        {"OtherColumnNames", "CREATE TABLE settings (k TEXT PRIMARY KEY, t INTEGER, v)"},
        {"KeyAndTypeSwapped", "CREATE TABLE settings (type INTEGER, key TEXT PRIMARY KEY, value)"},
        {"TwoColumns", "CREATE TABLE settings (key TEXT PRIMARY KEY, value)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // sqlite3_open creates the missing file, so the foreign table is there before Settings
        // first sees the directory.
        RawSql(dir / "settings.db", c.schema);
        Log::SetDestination("");
        Log::ClearRecent();
        EXPECT_FALSE(Settings::Open(dir.path()));
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Log::Contains("not the game's own")) << Log::Recent().back();
        EXPECT_EQ(DamagedCopies(dir.path()).size(), 1u);
        // The first round writes to the store left by the refused open, the later ones to a
        // reopened store. Without one row per key the three writes could pile up; the checks below
        // expect a single Candle holding 2.
        for (int run = 0; run < 3; ++run) {
            Settings::SetInt("Candle", run);
            Settings::Close();
            ASSERT_TRUE(Settings::Open(dir.path()));
        }
        EXPECT_EQ(Settings::GetInt("Candle"), 2);
        EXPECT_EQ(Settings::DumpJson(), R"({"Candle":{"type":"int","value":2}})");
        Settings::Close();
    }
}

// Rows no version of the game writes, put there by hand or by another program: each read
// gives a value the game can use, and the key's first fault is logged once (every case
// here also reads the row as a type it is not).
TEST(SettingsFaults, StoredValuesOfAnyShapeReadSafely) {
    const struct {
        const char* name;
        const char* row;  // (type, value)
        // These three fields are the results of reads with the defaults 5, 7 and "d"; a field
        // equal to its default means the row reads as absent for that type. 8589934593 is 2^33 +
        // 1, whose low 32 bits are 1, so cutting it down would give 1 where INT_MAX is expected.
        int asInt;
        float asFloat;
        const char* asString;
        // The tag alone does not decide this. Text under tag 0 is Other, while the integer 3 under
        // tag 1 is still Float and reads as 3. Under tag 2, NULL reads as "" and the blob bytes 41
        // 42 as "AB".
        Settings::Type type;
        const char* logged;
    } cases[] = {
        // Wider than 32 bits: the nearest int, not the low bits.
        {"IntAbove32Bits", "0, 8589934593", INT_MAX, 7, "d", Settings::Type::Int,
         "holds 8589934593, beyond 32 bits; reading 2147483647"},
        {"IntBelow32Bits", "0, -1099511627776", INT_MIN, 7, "d", Settings::Type::Int,
         "beyond 32 bits"},
        {"IntAtTheEdge", "0, 2147483647", INT_MAX, 7, "d", Settings::Type::Int,
         "stored with another type"},
        {"TextUnderIntTag", "0, 'twelve'", 5, 7, "d", Settings::Type::Other,
         "stored with another type"},
        {"RealUnderIntTag", "0, 2.5", 5, 7, "d", Settings::Type::Other, "stored with another type"},
        {"FloatBeyondFloat", "1, 1e300", 5, 7, "d", Settings::Type::Float,
         "stored with another type"},
        {"TextUnderFloatTag", "1, 'half'", 5, 7, "d", Settings::Type::Other,
         "stored with another type"},
        {"IntUnderFloatTag", "1, 3", 5, 3, "d", Settings::Type::Float, "stored with another type"},
        {"UnknownTag", "7, 'x'", 5, 7, "d", Settings::Type::Other, "stored with another type"},
        {"NullUnderStringTag", "2, NULL", 5, 7, "", Settings::Type::String,
         "stored with another type"},
        {"BlobUnderStringTag", "2, x'4142'", 5, 7, "AB", Settings::Type::String,
         "stored with another type"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Log::SetDestination("");
        // Opened and closed once so that the settings table exists for the raw INSERT.
        ASSERT_TRUE(Settings::Open(dir.path()));
        Settings::Close();
        RawSql(dir / "settings.db",
               std::string("INSERT INTO settings (key, type, value) VALUES ('K', ") + c.row + ")");
        ASSERT_TRUE(Settings::Open(dir.path()));
        // Cleared after the open, so that just the reads below are counted.
        Log::ClearRecent();
        EXPECT_EQ(Settings::TypeOf("K"), c.type);
        // The second round repeats every read, yet the log must still hold one error line. GetInt
        // runs before the mismatched reads, so an out-of-range integer is logged as such, while
        // 2147483647 fits and the first complaint is about its type.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(Settings::GetInt("K", 5), c.type == Settings::Type::Int ? c.asInt : 5);
            EXPECT_EQ(Settings::GetFloat("K", 7), c.asFloat);
            EXPECT_EQ(Settings::GetString("K", "d"), c.asString);
        }
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Log::Contains(c.logged));
        EXPECT_TRUE(Settings::HasKey("K"));  // left as stored
        Settings::Close();
    }
}

TEST(SettingsFaults, ValuesCopyAsStoredWhateverTheirType) {
    TempDir dir;
    Log::SetDestination("");
    ASSERT_TRUE(Settings::Open(dir.path()));
    Settings::SetInt("ClearStage", 12);
    EXPECT_TRUE(Settings::CopyValue("ClearStage", "ClearStage.damaged"));
    // Equality covers type as well as content, which is why the string "12" no longer matches the
    // copied int 12 further down.
    EXPECT_TRUE(Settings::SameValue("ClearStage", "ClearStage.damaged"));
    EXPECT_EQ(Settings::TypeOf("ClearStage.damaged"), Settings::Type::Int);
    EXPECT_EQ(Settings::GetInt("ClearStage.damaged"), 12);
    Settings::SetString("ClearStage", "12");  // same text, another type
    EXPECT_FALSE(Settings::SameValue("ClearStage", "ClearStage.damaged"));
    // Copying an absent key reports false and must not leave an empty row under the new name.
    EXPECT_FALSE(Settings::CopyValue("Nothing", "Nothing.damaged"));
    EXPECT_FALSE(Settings::HasKey("Nothing.damaged"));
    Settings::Close();
}

// A table of our shape that refuses or changes writes (a trigger, a CHECK) would lose every
// write of every launch: the store checks at open that a write reads back, and one that does
// not is kept aside like a damaged file, the fresh store taking every write.
TEST(SettingsFaults, AStoreThatRefusesWritesIsKeptAside) {
    const std::string table =
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value";
    const struct {
        const char* name;
        std::string schema;
    } cases[] = {
        {"TriggerAbortsInserts",
         table + "); CREATE TRIGGER no BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, "
                 "'read only'); END;"},
        {"TriggerDropsInserts",
         table + "); CREATE TRIGGER no BEFORE INSERT ON settings BEGIN SELECT RAISE(IGNORE); END;"},
        {"TriggerRewritesValues",
         table + "); CREATE TRIGGER no AFTER INSERT ON settings BEGIN UPDATE settings SET value "
                 "= 'x' WHERE key = new.key; END;"},
        {"TriggerAbortsDeletes",
         table + "); CREATE TRIGGER no BEFORE DELETE ON settings BEGIN SELECT RAISE(ABORT, "
                 "'kept'); END;"},
        {"CheckFails", table + " CHECK (type <> 2 OR key = 'Skin'));"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string schema = c.schema;
        schema.insert(schema.find(';') + 1, " INSERT INTO settings VALUES ('Skin', 2, '04');");
        RawSql(dir / "settings.db", schema);
        Log::SetDestination("");
        Log::ClearRecent();
        EXPECT_FALSE(Settings::Open(dir.path()));
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Log::Contains("is damaged")) << Log::Recent().back();
        ASSERT_EQ(DamagedCopies(dir.path()).size(), 1u);
        EXPECT_EQ(Settings::SetInt("Candle", 5), Settings::WriteResult::Kept);
        Settings::Close();
        ASSERT_TRUE(Settings::Open(dir.path()));
        EXPECT_EQ(Settings::GetInt("Candle"), 5);
        Settings::Close();
    }
}

// A write never waits for another program's lock on the frame thread: it is deferred, reads
// go on, and it lands at the next save point once the lock is gone.
TEST(SettingsLocks, AWriteWhileAnotherProgramHoldsTheLockIsDeferredNotWaitedFor) {
    TempDir dir;
    Log::SetDestination("");
    Log::ClearRecent();
    ASSERT_TRUE(Settings::Open(dir.path()));
    Settings::SetString("Skin", "04");
    LockHolder other(dir / "settings.db");
    ASSERT_TRUE(other.ok);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Settings::SetInt("Candle", 7), Settings::WriteResult::Deferred);
    EXPECT_EQ(Settings::SetInt("Candle", 8), Settings::WriteResult::Deferred);
    Settings::Save();
    auto waited = std::chrono::steady_clock::now() - start;
    // Far below the two seconds a busy wait took; not a speed goal, the absence of a wait.
    EXPECT_LT(waited, std::chrono::milliseconds(500));
    EXPECT_EQ(Settings::PendingWrites(), 2);
    EXPECT_EQ(Settings::GetString("Skin"), "04");  // reads are not held up
    EXPECT_FALSE(Settings::SavingFails());         // a short wait is not shown to the player
    other.Release();
    Settings::RetryPending();
    EXPECT_EQ(Settings::PendingWrites(), 0);
    EXPECT_EQ(ErrorLines(), 0);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir.path()));
    EXPECT_EQ(Settings::GetInt("Candle"), 8);
    Settings::Close();
}

// settings.db, or one of its journals, that is a link or not a regular file: refused with one
// line, nothing written where it points, the session carried on in memory.
TEST(SettingsLinks, ALinkOrPipeAtTheStoreIsRefused) {
    const char* cases[] = {"settings.db", "settings.db-wal", "pipe"};
    for (std::string c : cases) {
        SCOPED_TRACE(c);
        TempDir dir, elsewhere;
        std::string target = elsewhere / "target.db";
        RawSql(target, "CREATE TABLE t (x); INSERT INTO t VALUES (1);");
        std::string before = ReadBytes(target);
        if (c == "pipe")
            ASSERT_EQ(mkfifo((dir / "settings.db").c_str(), 0644), 0);
        else
            fs::create_symlink(target, dir / c);
        Log::SetDestination("");
        Log::ClearRecent();
        EXPECT_FALSE(Settings::Open(dir.path()));
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Log::Contains(c == "pipe" ? "not a regular file" : "symbolic link"))
            << Log::Recent().back();
        Settings::SetInt("Candle", 3);
        EXPECT_EQ(Settings::GetInt("Candle"), 3);
        Settings::Close();
        EXPECT_EQ(ReadBytes(target), before);
        EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    }
}

namespace {
// A small tmpfs of its own, so the disk can really be filled (needs root; skipped otherwise).
struct TinyDisk {
    TinyDisk() {
        if (geteuid() != 0) return;
        std::string cmd = "mount -t tmpfs -o size=256k tmpfs " + dir.path() + " 2>/dev/null";
        mounted = std::system(cmd.c_str()) == 0;
    }
    ~TinyDisk() {
        if (mounted) (void)!std::system(("umount " + dir.path()).c_str());
    }
    // Fills what is left with a file; returns its path.
    std::string Fill() {
        std::string filler = dir / "filler";
        std::string cmd = "dd if=/dev/zero of=" + filler + " bs=4k 2>/dev/null";
        (void)!std::system(cmd.c_str());
        return filler;
    }
    TempDir dir;
    bool mounted = false;
};
}  // namespace

// A full disk: the write is not lost silently. It is deferred and said once, progress shows
// as not saved, and the write lands at a later save point once there is room again.
TEST(SettingsFullDisk, AWriteThatFailsIsSaidOnceAndSavedWhenThereIsRoomAgain) {
    TinyDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "needs root to mount a small tmpfs";
    Log::SetDestination("");
    Log::ClearRecent();
    ASSERT_TRUE(Settings::Open(disk.dir.path()));
    Settings::SetString("Skin", "04");
    std::string filler = disk.Fill();
    std::string big(64 * 1024, 'c');
    EXPECT_EQ(Settings::SetString("ClearStage", big), Settings::WriteResult::Deferred);
    EXPECT_EQ(Settings::SetInt("Candle", 9), Settings::WriteResult::Deferred);
    Settings::Save();
    Settings::RetryPending();
    EXPECT_TRUE(Settings::SavingFails());
    EXPECT_EQ(ErrorLines(), 1) << ::testing::PrintToString(Log::Recent());
    EXPECT_EQ(Settings::GetString("Skin"), "04");

    fs::remove(filler);
    Settings::RetryPending();
    EXPECT_EQ(Settings::PendingWrites(), 0);
    EXPECT_FALSE(Settings::SavingFails());
    EXPECT_TRUE(Log::Contains("progress is saved again"));
    Settings::Close();
    ASSERT_TRUE(Settings::Open(disk.dir.path()));
    EXPECT_EQ(Settings::GetString("ClearStage"), big);
    EXPECT_EQ(Settings::GetInt("Candle"), 9);
    Settings::Close();
}

// Copies of the game started at once on a new data directory all get the one database, none
// a session-only store: creating it can find it locked without a busy wait.
TEST(SettingsOpen, CopiesOpeningANewStoreAtOnceAllGetIt) {
    for (int round = 0; round < 5; ++round) {
        TempDir dir;
        constexpr int kCopies = 6;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> copies;
        for (int i = 0; i < kCopies; ++i) {
            pid_t p = fork();
            if (p == 0) {
                Log::SetDestination("");
                char c;
                if (read(go[0], &c, 1) != 1) _exit(3);
                bool opened = Settings::Open(dir.path());
                Settings::SetInt("Copy" + std::to_string(i), i);
                _exit(opened && Settings::Close() ? 0 : 1);
            }
            copies.push_back(p);
        }
        ASSERT_EQ(write(go[1], std::string(kCopies, 'x').data(), kCopies), kCopies);
        for (pid_t p : copies) {
            int status = 0;
            waitpid(p, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        close(go[0]);
        close(go[1]);
        Log::SetDestination("");
        ASSERT_TRUE(Settings::Open(dir.path()));
        for (int i = 0; i < kCopies; ++i)
            EXPECT_EQ(Settings::GetInt("Copy" + std::to_string(i), -1), i);
        Settings::Close();
    }
}
