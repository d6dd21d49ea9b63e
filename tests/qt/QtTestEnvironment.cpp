/*
 * Starts one QApplication for the whole test run and writes fixture files, each call with a
 * TempFolder of its own that is held until the run ends.
 */
#include "tests/qt/QtTestEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDataHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::vector<std::unique_ptr<TempFolder>>& FixtureDirs()
{
    static std::vector<std::unique_ptr<TempFolder>> dirs;
    return dirs;
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The zero keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to these, so they are static and outlive it.
        static int argc = 1;
        static char name[] = "test_qt";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        // Widgets still waiting for deleteLater go while the application exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        FixtureDirs().clear();
    }

private:
    std::unique_ptr<QApplication> m_app;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::string WriteFixture(const std::string& name, const std::string& content)
{
    auto dir = std::make_unique<TempFolder>("dtu_qt");
    if (!dir->ok()) return {};
    dir->Write(name, content);
    FixtureDirs().push_back(std::move(dir));
    return FixtureDirs().back()->Folder();
}
