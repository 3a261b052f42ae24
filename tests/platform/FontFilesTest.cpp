#include "platform/FontFiles.h"

#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The table's lookup over a fixture of a system fonts folder and a shipped one: which file
// each family and weight gets from the files there.
TEST(FindFontFileIn, SystemFontFirstThenTheShippedStandIn) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Files;  // under "system/" or "shipped/"
    std::string Family;
    bool Bold;
    std::string Found;  // "" for none
  };
  const std::vector<std::string> all = {"system/tahoma.ttf", "system/tahomabd.ttf",
                                        "system/timesbd.ttf", "shipped/DejaVuSans.ttf",
                                        "shipped/DejaVuSans-Bold.ttf",
                                        "shipped/LiberationSerif-Bold.ttf"};
  const std::vector<std::string> shippedOnly = {"shipped/DejaVuSans.ttf",
                                                "shipped/DejaVuSans-Bold.ttf",
                                                "shipped/LiberationSerif-Bold.ttf"};
  const std::vector<TCase> cases = {
      {"SystemTahoma", all, "Tahoma", false, "system/tahoma.ttf"},
      {"SystemTahomaBold", all, "Tahoma", true, "system/tahomabd.ttf"},
      {"SystemTimesBold", all, "Times New Roman", true, "system/timesbd.ttf"},
      {"ShippedSans", shippedOnly, "Tahoma", false, "shipped/DejaVuSans.ttf"},
      {"ShippedSansBold", shippedOnly, "Tahoma", true, "shipped/DejaVuSans-Bold.ttf"},
      {"ShippedSerifBold", shippedOnly, "Times New Roman", true, "shipped/LiberationSerif-Bold.ttf"},
      // A regular face never stands in for the bold one.
      {"RegularIsNoBold", {"system/tahoma.ttf", "shipped/DejaVuSans-Bold.ttf"}, "Tahoma", true,
       "shipped/DejaVuSans-Bold.ttf"},
      {"FamilyLetterCase", all, "TIMES new roman", true, "system/timesbd.ttf"},
      {"FileLetterCase", {"system/TAHOMA.TTF"}, "Tahoma", false, "system/TAHOMA.TTF"},
      {"UnknownFamilyIsTahoma", shippedOnly, "Arial", true, "shipped/DejaVuSans-Bold.ttf"},
      {"ShippedSansIsNoSerif", {"shipped/DejaVuSans-Bold.ttf"}, "Times New Roman", true, ""},
      {"Nothing", {}, "Tahoma", false, ""},
  };
  const std::string root = Utf8Of(std::filesystem::temp_directory_path()) + "/fonts_" +
                           std::to_string(std::random_device{}()) + "/";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string folder = root + c.Name + "/";
    std::error_code ec;
    CreateFolders(folder + "system", ec);
    CreateFolders(folder + "shipped", ec);
    for (const std::string& file : c.Files) ASSERT_EQ(ReplaceFile(folder + file, "font"), "");
    const auto found = FindFontFileIn(c.Family, c.Bold, {folder + "system/", folder + "shipped/"});
    const std::string path = found ? found->Path : "";
    const std::string expected = c.Found.empty() ? "" : folder + c.Found;
    // Where the file system ignores letter case (Windows) the name comes back as asked.
    EXPECT_TRUE(SameText(path, expected)) << path << " is not " << expected;
  }
  // Without a system fonts folder (not Windows) only the shipped fonts count.
  const std::string folder = root + "SystemTahoma/";
  const auto found = FindFontFileIn("Tahoma", false, {"", folder + "shipped/"});
  EXPECT_EQ(found ? found->Path : "", folder + "shipped/DejaVuSans.ttf");
  std::filesystem::remove_all(PathOf(root));
}

}  // namespace
