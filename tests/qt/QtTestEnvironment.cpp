#include "tests/qt/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::vector<std::string>& FixtureDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_qt";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        std::error_code ec;
        for (const std::string& dir : FixtureDirs()) std::filesystem::remove_all(dir, ec);
    }

private:
    std::unique_ptr<QApplication> m_app;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::string WriteFixture(const std::string& name, const std::string& content) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/dtu_qt_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return {};
    FixtureDirs().push_back(dir);
    std::ofstream(fs::path(dir) / name) << content;
    return std::string(dir) + "/";
}
