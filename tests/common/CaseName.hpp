#pragma once
// Names a table-driven test's cases after a text field of the case, so that each case
// is a test of its own with a readable name:
//
//   INSTANTIATE_TEST_SUITE_P(DoorTest, Opens, ::testing::ValuesIn(kCases),
//                            testsupport::caseName<OpenCase>(&OpenCase::what));
//
// "room for a magazine" becomes RoomForAMagazine; a case with no letters or digits is
// named by its place in the table.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

template <class Case, class Field>
auto caseName(Field Case::*field) {
    return [field](const ::testing::TestParamInfo<Case>& info) {
        const std::string text = info.param.*field;
        std::string name;
        bool wordStart = true;
        for (unsigned char ch : text) {
            if (!std::isalnum(ch)) {
                wordStart = true;
                continue;
            }
            name += static_cast<char>(wordStart ? std::toupper(ch) : ch);
            wordStart = false;
        }
        return name.empty() ? std::to_string(info.index) : name;
    };
}

}  // namespace testsupport
