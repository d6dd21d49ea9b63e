// The user's data folder (the backups before each run of writes) and runtime folder (the serial
// ports' markers) of a test program: folders of its own, removed at the end, so that no test
// writes into the real home, whether ctest or a person started the program. Included by the
// fixtures that run the frame or dtucfg.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/support/TempFolder.h"

class TestDataHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<TempFolder>("dtu-data");
        if (m_folder->ok()) setenv("XDG_DATA_HOME", m_folder->Root().c_str(), 1);
        m_runtime = std::make_unique<TempFolder>("dtu-runtime");
        if (m_runtime->ok()) setenv("XDG_RUNTIME_DIR", m_runtime->Root().c_str(), 1);
    }
    void TearDown() override
    {
        m_folder.reset();
        m_runtime.reset();
    }

private:
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<TempFolder> m_runtime;
};

inline ::testing::Environment* const g_testDataHome = ::testing::AddGlobalTestEnvironment(new TestDataHome);
