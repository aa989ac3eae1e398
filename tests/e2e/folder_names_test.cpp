// Working folder, source folder, spectrum file and settings file with names
// outside ASCII: every system (Windows too) takes them and writes the same files.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/operator_folder.hpp"
#include "support/program_run.hpp"

namespace wexa::e2e {
namespace {

TEST(FolderNames, NamesOutsideAsciiWorkEverywhere) {
  if (!programs_available()) GTEST_SKIP() << "opera-synth is not built";
  const testing::TempFolder root;
  const std::string work = "Jürgen wexa";
  const std::string source = "D Empfänger/spektren €";
  const std::string spectrum = source + "/0spektrum_größe_Ω.txt";
  const std::string name = "0spektrum_größe_Ω.txt";
  std::filesystem::create_directories(root.file(work));
  std::filesystem::create_directories(root.file(source));

  root.write(work + "/Einstellungen_für_Jürgen.ini",
             "sourcepath=" + root.file(source).string() +
                 "/\r\npattern=0*.TXT\r\nsleeptime=0\r\nmyqth=JO22DC\r\n");
  root.write(work + "/callsloc.txt", kCallList);
  const auto truth = copy_spectrum("beacon-40", root.file(spectrum));

  ASSERT_EQ(
      testing::run_in_folder(root.file(work), WEXA_PROGRAM, "--once Einstellungen_für_Jürgen.ini"),
      0);
  const std::string log = root.read(work + "/log.txt");
  EXPECT_EQ(root.read(work + "/dirw.txt"), name + "\r\n") << log;
  EXPECT_EQ(root.read(work + "/dirdone.txt"), name + "\r\n") << log;
  EXPECT_TRUE(root.read(work + "/fft.txt") == root.read(spectrum))
      << "the local copy differs from the spectrum";
  EXPECT_NE(log.find("processing " + name), std::string::npos) << log;

  // The detections are those of the same spectrum in a folder named in ASCII.
  const OperatorFolder ascii;
  ascii.add_spectrum("0spectrum.txt", "beacon-40");
  ASSERT_EQ(ascii.run_wexa(), 0);
  const std::string detected = root.read(work + "/detected.txt");
  EXPECT_NE(detected.find(truth.at(0).call), std::string::npos) << log;
  EXPECT_EQ(detected, ascii.folder().read("detected.txt"));
}

}  // namespace
}  // namespace wexa::e2e
