// A fresh, empty skin folder for each test, the skin loader's resource path while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "ui/PaintManager.h"

class SkinFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.ok());
        dir = m_skin.Root();
        savedPath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(dir.string());
    }
    void TearDown() override { CPaintManagerUI::SetResourcePath(savedPath); }

    void Write(const std::string& name, const std::string& text) { m_skin.Write(name, text); }

    std::filesystem::path dir;

private:
    TempFolder m_skin{"dtu-skin"};
    std::string savedPath;
};
