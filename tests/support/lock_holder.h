// Another program holding a settings database's write lock (BEGIN EXCLUSIVE), in a child
// process, until Release() or the end of the holder's scope.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

struct LockHolder {
    explicit LockHolder(const std::string& dbFile) {
        int held[2];
        if (pipe(held) != 0 || pipe(release) != 0) return;
        pid = fork();
        if (pid == 0) {
            sqlite3* db = nullptr;
            char c = 0;
            // A write of the game's own in progress is waited out, not taken as a failure.
            if (sqlite3_open(dbFile.c_str(), &db) != SQLITE_OK ||
                sqlite3_busy_timeout(db, 5000) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
            (void)!write(held[1], "x", 1);
            (void)!read(release[0], &c, 1);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        char c;
        ok = read(held[0], &c, 1) == 1;
        close(held[0]);
        close(held[1]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void Release() {
        if (pid <= 0) return;
        (void)!write(release[1], "x", 1);
        waitpid(pid, nullptr, 0);
        close(release[0]);
        close(release[1]);
        pid = -1;
    }
    ~LockHolder() { Release(); }
    int release[2] = {-1, -1};
    pid_t pid = -1;
    bool ok = false;
};
