// Only the engine's thread helper starts threads: no other file of src/ names
// a thread, a task or a thread pool of the standard library, Qt or POSIX.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// What starts a thread outside the helper; QThread::idealThreadCount only
// counts cores. Plain searches: std::regex draws false warnings from the
// compiler under the sanitizers.
bool StartsThread(const std::string& line) {
    const std::string code = line.substr(0, line.find("//"));
    if (code.find("#include") != std::string::npos) return false;
    for (const char* starter : {"std::thread", "std::jthread", "std::async", "QThreadPool",
                                "QtConcurrent", "pthread_create", "QThread::create"})
        if (code.find(starter) != std::string::npos) return true;
    // QThread as a word (a subclass, a member), but not the count of cores.
    const std::string word = "QThread";
    for (std::size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        const bool whole =
            end == code.size() ||
            !(std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_');
        if (whole && code.compare(end, 18, "::idealThreadCount") != 0) return true;
    }
    return false;
}

struct tline {
    const char* text;
    bool starts;
};

const tline kLines[] = {
    {"    std::thread worker([&] { run(); });", true},
    {"auto f = std::async(std::launch::async, job);", true},
    {"QtConcurrent::run(job);", true},
    {"class tworker : public QThread {", true},
    {"    pthread_create(&id, nullptr, start, nullptr);", true},
    {"    QThreadPool::globalInstance()->start(job);", true},
    {"    SetEngineThreads(std::max(1, QThread::idealThreadCount()));", false},
    {"// a std::thread of its own, said in a comment", false},
    {"    ParallelFor(2, 2, [&](int i) { work(i); });", false},
    {"#include <thread>", false},
    {"#include <QThread>", false},
};

TEST(ThreadRule, KnowsWhatStartsAThread) {
    for (const tline& l : kLines) EXPECT_EQ(StartsThread(l.text), l.starts) << l.text;
}

TEST(ThreadRule, OnlyTheEnginesHelperStartsThreads) {
    const fs::path src = fs::path(ORVANEL_SOURCE_DIR) / "src";
    const fs::path helper = src / "engine" / "parallel.cpp";
    int files = 0;
    std::string faults;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const fs::path& p = e.path();
        if (!e.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        ++files;
        if (p == helper) continue;
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (StartsThread(line))
                faults +=
                    fs::relative(p, src).string() + ":" + std::to_string(n) + ": " + line + "\n";
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(faults, "") << "start work on other threads through engine/parallel";
}

} // namespace
