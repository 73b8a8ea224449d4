#pragma once

// An instance on a software driver under the validation layer with synchronization checks, for tests that call
// the module's device code. Every layer message at warning level or above is kept, and the test fails on any.

#include <gtest/gtest.h>

#include "renderer/rtx/spine/capability_rules.h"
#include "renderer/vulkan/api/entry_points.h"
#include "tests/unit/renderer/vulkan/validated_driver.h"

class DriverFixture : public testing::Test {
protected:
    static constexpr auto& layerMessages = ValidatedDriver::layerMessages;
    static constexpr auto& printed = ValidatedDriver::printed;

    void SetUp() override {
        ASSERT_TRUE(driver_.Load());
        R_AttachEngine(ValidatedDriver::Services());
        uint32_t loader_version = VK_API_VERSION_1_0;
        ASSERT_EQ(ValidatedDriver::LoaderVersion(loader_version), VK_SUCCESS);
        api_minor_ = rtx_requested_api_minor(loader_version);
        ASSERT_EQ(driver_.CreateInstance(api_minor_), VK_SUCCESS);
        uint32_t count = 1;
        const VkResult listed = vkEnumeratePhysicalDevices(driver_.instance, &count, &physical_device_);
        ASSERT_TRUE(listed == VK_SUCCESS || listed == VK_INCOMPLETE);
        ASSERT_EQ(count, 1u);
    }

    void TearDown() override {
        driver_.DestroyInstance();
        EXPECT_TRUE(layerMessages.empty()) << layerMessages.front();
        layerMessages.clear();
        printed.clear();
    }

    uint32_t api_minor_ = 0;
    VkPhysicalDevice physical_device_ = VK_NULL_HANDLE;

private:
    ValidatedDriver driver_;
};
