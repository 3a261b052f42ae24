/*
 * Checks the reading of whole files under a size cap and the opening of regular files. Each test
 * gets a fresh temporary folder with files of known size, and the results are judged by status,
 * bytes and exact error text. Anything other than a regular file has to be refused without waiting
 * on it, so a fault there may show as a hanging test and not as a failed one.
 */
#include "platform/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class WholeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "whole_file_XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
    // buffer, and FFolder may take the pattern only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    std::ofstream(FFolder / "eight", std::ios::binary) << "12345678";
    std::ofstream(FFolder / "empty", std::ios::binary);
    // Over one read block, so that the cap is met between blocks as well as inside one.
    std::ofstream(FFolder / "big", std::ios::binary) << std::string(100000, 'x');
  }
  void TearDown() override { fs::remove_all(FFolder); }

  // An empty name gives the folder's own path with a separator at the end, which one of the cases
  // below uses to try to read a directory.
  std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }
  fs::path FFolder;
};

TEST_F(WholeFileTest, ReadsUpToTheCapAndRefusesWhatIsNotAFileOrTooLarge) {
  struct TCase {
    const char* Name;
    size_t MaxBytes;
    TWholeFileStatus Status;
    size_t Size;
    const char* Error;
  };
  // The cap is inclusive: 8 bytes pass a cap of 8 and fail a cap of 7, and an empty file passes a
  // cap of 0. A file over the cap gives no bytes at all, not the part that would fit.
  const std::vector<TCase> cases = {
      {"eight", 8, TWholeFileStatus::Read, 8, ""},
      {"eight", 7, TWholeFileStatus::TooLarge, 0, "larger than 7 bytes"},
      {"empty", 0, TWholeFileStatus::Read, 0, ""},
      {"big", 100000, TWholeFileStatus::Read, 100000, ""},
      {"big", 70000, TWholeFileStatus::TooLarge, 0, "larger than 70000 bytes"},
      {"big", size_t{1} << 20, TWholeFileStatus::Read, 100000, ""},
      {"missing", 100, TWholeFileStatus::Missing, 0, "No such file or directory"},
      {"", 100, TWholeFileStatus::Failed, 0, "Is a directory"},  // the folder itself
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " cap " + std::to_string(c.MaxBytes));
    const TWholeFile file = ReadWholeFile(PathOf(c.Name), c.MaxBytes);
    EXPECT_EQ(file.Status, c.Status);
    EXPECT_EQ(static_cast<bool>(file), c.Status == TWholeFileStatus::Read);
    EXPECT_EQ(file.Bytes.size(), c.Size);
    EXPECT_EQ(file.Error, c.Error);
  }
  EXPECT_EQ(ReadWholeFile(PathOf("eight"), 8).Bytes, "12345678");
}

// A pipe with no writer, a device that never ends and a socket would block the open or the
// reads: each is refused at once, as not a regular file, for reading and for writing.
TEST_F(WholeFileTest, RefusesPipesDevicesAndSocketsWithoutBlocking) {
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = PathOf("socket");
  // The path must be shorter than sun_path, not just as long: the address is zeroed, so the byte
  // left over ends the string.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is what creates the socket's entry in the folder; the loop needs it to exist.
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  for (const std::string& path : {PathOf("fifo"), std::string("/dev/zero"), socketPath}) {
    SCOPED_TRACE(path);
    const TWholeFile file = ReadWholeFile(path, 100);
    EXPECT_EQ(file.Status, TWholeFileStatus::Failed);
    EXPECT_EQ(file.Error, kNotRegularFile);
    std::string error;
    EXPECT_EQ(OpenRegularFile(path, true, error), nullptr);
    EXPECT_EQ(error, kNotRegularFile);
  }
  close(sock);
  EXPECT_TRUE(fs::is_fifo(PathOf("fifo"))) << "a refused write leaves the pipe as it was";
  std::string error;
  // Opening for writing creates a file that does not exist yet. The caller owns the stream and
  // must close it, here before the read, so that the buffered text is in the file.
  std::FILE* written = OpenRegularFile(PathOf("new"), true, error);
  ASSERT_NE(written, nullptr) << error;
  std::fputs("made", written);
  std::fclose(written);
  EXPECT_EQ(ReadWholeFile(PathOf("new"), 100).Bytes, "made");
}

TEST_F(WholeFileTest, CapInMebibytesIsSaidSo) {
  // Zero is a multiple of a mebibyte too, yet it is told in bytes.
  EXPECT_EQ(ReadWholeFile(PathOf("big"), 0).Error, "larger than 0 bytes");
  // Grows the file from 100000 to 1048577 bytes, one more than the cap of 1 MiB.
  fs::resize_file(PathOf("big"), (size_t{1} << 20) + 1);
  EXPECT_EQ(ReadWholeFile(PathOf("big"), size_t{1} << 20).Error, "larger than 1 MiB");
}

}  // namespace
