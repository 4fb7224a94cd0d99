#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Without a NAND folder of its own a case would reach the NAND layer's default, the user's data
    // folder: the test program gives it a temporary one instead, gone when the program ends.
    std::string data = (std::filesystem::temp_directory_path() / "vyrn-tests-data-XXXXXX").string();
    const bool ownData = ::mkdtemp(data.data()) != nullptr;
    if (ownData) ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    if (ownData) std::filesystem::remove_all(data, ignored);
    return status;
}
