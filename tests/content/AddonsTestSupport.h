// Keeps the pack catalogue's installed flags as a test found them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/AddonsMgr.h"

namespace testsupport {

class AddonsFlags : public testing::Test {
protected:
    void SetUp() override {
        morvex::AnswerPackQueriesFromAddonsMgr();
        morvex::KeyList keys;
        mgr.GetAllKeys(keys);
        for (const std::string& key : keys) saved_[key] = mgr.IsInstalled(key);
    }
    void TearDown() override {
        for (const auto& [key, installed] : saved_) mgr.SetInstalled(key, installed);
    }
    void InstallAll() {
        for (const auto& entry : saved_) mgr.SetInstalled(entry.first, true);
    }
    morvex::CAddonsMgr& mgr = morvex::CAddonsMgr::GetInstance();

private:
    std::map<std::string, bool> saved_;
};

}  // namespace testsupport
