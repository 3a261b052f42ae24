// Times JPEG decoding through DecodePicture against libjpeg's own djpeg tool on the same
// files, each as a whole process (start, read, decode) with the same repetitions, and
// prints both medians and the ratio ours / djpeg. A second figure times the same files in
// this process against a plain libjpeg decode into one row buffer, the core of djpeg
// without its process start and output.
//   bench_jpeg [folder] [repetitions]   folder: searched for .jpg/.jpeg (default: the
//                                       program folder); none found: test pictures are made
//   bench_jpeg --decode FILE            the timed child: decodes one file
#include "engine/pictures/Picture.h"
#include "platform/Paths.h"

#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. TimeProcess passes it on, so both decoders run in
// the same environment as the benchmark.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// One picture and its samples; each round adds one value to each of the four lists. Bytes holds
// the encoded file, so the in-process figures include no file reading.
struct TSubject {
  fs::path File;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Bytes;
  std::vector<double> Ours, Djpeg;  // seconds per process
  std::vector<double> OursInProcess, PlainInProcess;
};

bool IsJpeg(const fs::path& path) {
  std::string ext = path.extension().string();
  // The cast through unsigned char matters: tolower is undefined for negative char values. "A.JPG"
  // is accepted as ".jpg".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg" || ext == ".jpeg";
}

// Errors end the walk instead of throwing, so a folder that can't be opened gives an empty list
// and main falls back to generated pictures. Sorting makes the order of the table independent of
// the directory's order.
std::vector<fs::path> FindJpegs(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_regular_file() && IsJpeg(it->path())) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

// A texture-like picture: smooth gradients with fine noise, so the coder has real work.
void WriteTestJpeg(const fs::path& file, int size) {
  std::vector<uint8_t> row(static_cast<size_t>(size) * 3);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before jpeg_create_compress, which already reports
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) std::exit(1);
  jpeg_stdio_dest(&info, out);
  info.image_width = info.image_height = static_cast<JDIMENSION>(size);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also set a quality, so
  // jpeg_set_quality comes after them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  uint32_t seed = 12345;
  while (info.next_scanline < info.image_height) {
    const double y = info.next_scanline;
    for (int x = 0; x < size; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top four bits give 0 to 15, so the noise runs from -8 to 7. The clamp matters for the
      // third channel: at x = y = 0 its gradient is 0, and noise of -8 would otherwise wrap to
      // 248.
      const int noise = static_cast<int>(seed >> 28) - 8;
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<uint8_t>(std::clamp(128 + static_cast<int>(90 * std::sin(x / 23.0)) + noise, 0, 255));
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(std::clamp(128 + static_cast<int>(90 * std::cos(y / 31.0)) + noise, 0, 255));
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(std::clamp(static_cast<int>((x + y) * 255 / (2 * size)) + noise, 0, 255));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

// Returns the first executable match in PATH order, or an empty string. With "/usr/bin:/bin" the
// first part ends at 8 and the next starts at 9; there find gives npos, which min turns into the
// length 13, and start = 14 ends the loop.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// Wall time of one process from spawn to exit; negative when it failed.
double TimeProcess(const std::vector<std::string>& args) {
  // The pointers borrow the strings in args, which outlive the child's start. argv[0] must be a
  // path, since posix_spawn, unlike posix_spawnp, does not search PATH.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child killed by a signal or ending with a nonzero status counts as failed, however long it
  // ran. main looks for these negative values before it trusts a median.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// What djpeg does with a file, short of writing it out: rows of RGB through one buffer.
void DecodePlain(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  // This standard handler ends the whole process on a fatal decoding error. main passes only files
  // that LoadPicture has already accepted.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  // The output size and component count are valid only after jpeg_start_decompress. A grey picture
  // has one component, so its row is a third as long as an RGB one.
  std::vector<uint8_t> row(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

template <typename F>
double TimeCall(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Takes a copy, so the caller's samples keep their order. The list must not be empty; main ensures
// this with at least one repetition. For 21 samples the result is the one at index 10, for an even
// count the mean of the middle two.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The exit status is what TimeProcess sees: 0 for a decoded picture, 1 for a failure.
int DecodeOne(const char* file) {
  const TPictureResult result = LoadPicture(file);
  if (!result) std::fprintf(stderr, "%s\n", result.Error.c_str());
  return result ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the other arguments, or the child would take "--decode" for a folder and start
  // a benchmark of its own.
  if (argc == 3 && std::string(argv[1]) == "--decode") return DecodeOne(argv[2]);
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(ProgramFolder());
  // atoi gives 0 for text that is no number, which max raises to 1.
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  // The resolved path lets the benchmark start itself as the child, whatever name or working
  // directory it was started with.
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string djpeg = FindOnPath("djpeg");
  if (djpeg.empty()) {
    std::fprintf(stderr, "djpeg not found (Debian package libjpeg-turbo-progs)\n");
    return 1;
  }

  std::vector<fs::path> files = FindJpegs(folder);
  // Stays empty when real pictures are found, and so tells the clean-up below whether there is a
  // folder to remove.
  fs::path generated;
  if (files.empty()) {
    generated = fs::temp_directory_path() / ("bench_jpeg_" + std::to_string(getpid()));
    fs::create_directories(generated);
    for (int size : {256, 1024}) WriteTestJpeg(generated / ("test" + std::to_string(size) + ".jpg"), size);
    files = FindJpegs(generated);
    std::printf("No JPEG under %s: timing generated test pictures\n", folder.c_str());
  }

  std::vector<TSubject> subjects;
  for (const fs::path& file : files) {
    // An untimed trial decode: it supplies the size for the table and drops files that would make
    // every timed child fail.
    const TPictureResult picture = LoadPicture(file.string());
    if (!picture) {
      std::printf("skipped %s: %s\n", file.c_str(), picture.Error.c_str());
      continue;
    }
    // The values follow the order of TSubject's fields, so a field added or moved there must be
    // matched here.
    subjects.push_back({file, picture.Image->Width, picture.Image->Height, ReadFile(file), {}, {}, {}, {}});
  }
  // Runs alternate between the two decoders so that load on the machine hits both alike.
  for (int r = 0; r < repetitions; ++r) {
    for (TSubject& s : subjects) {
      s.Ours.push_back(TimeProcess({self, "--decode", s.File.string()}));
      s.Djpeg.push_back(TimeProcess({djpeg, "-outfile", "/dev/null", s.File.string()}));
      s.OursInProcess.push_back(TimeCall([&] { DecodePicture(TPictureKind::Jpeg, s.Bytes.data(), s.Bytes.size()); }));
      s.PlainInProcess.push_back(TimeCall([&] { DecodePlain(s.Bytes); }));
    }
  }

  std::printf("%-28s %10s | %-28s | %-28s\n", "", "", "whole processes", "in this process");
  std::printf("%-28s %10s | %9s %9s %8s | %9s %9s %8s\n", "file", "size", "ours ms", "djpeg ms", "ratio",
              "ours ms", "plain ms", "ratio");
  // The totals add up medians, so large pictures weigh more in the final ratio. Medians of 1 and
  // 10 ms against 2 and 10 ms give 11 / 12 = 0.917, not the 0.75 that averaging the two ratios
  // would give.
  double oursTotal = 0, djpegTotal = 0, oursInTotal = 0, plainInTotal = 0;
  bool failed = false;
  for (const TSubject& s : subjects) {
    // Failed runs are stored as -1, so a negative minimum means that at least one run failed, even
    // where the median looks normal.
    failed = failed || *std::min_element(s.Ours.begin(), s.Ours.end()) < 0 ||
             *std::min_element(s.Djpeg.begin(), s.Djpeg.end()) < 0;
    const double ours = Median(s.Ours), theirs = Median(s.Djpeg);
    const double oursIn = Median(s.OursInProcess), plainIn = Median(s.PlainInProcess);
    oursTotal += ours;
    djpegTotal += theirs;
    oursInTotal += oursIn;
    plainInTotal += plainIn;
    const std::string size = std::to_string(s.Width) + "x" + std::to_string(s.Height);
    std::printf("%-28s %10s | %9.2f %9.2f %8.3f | %9.2f %9.2f %8.3f\n", s.File.filename().c_str(), size.c_str(),
                ours * 1e3, theirs * 1e3, ours / theirs, oursIn * 1e3, plainIn * 1e3, oursIn / plainIn);
  }
  // Comes after the last timed child, which still reads these files, and before the error return,
  // so that a failed run leaves no pictures behind either.
  if (!generated.empty()) fs::remove_all(generated);
  if (subjects.empty() || failed) {
    std::fprintf(stderr, "a decoder failed\n");
    return 1;
  }
  std::printf("medians over %d runs, summed over %zu files: ours %.2f ms, djpeg %.2f ms\n", repetitions,
              subjects.size(), oursTotal * 1e3, djpegTotal * 1e3);
  std::printf("ratio ours / djpeg: %.3f (target <= 1.1)\n", oursTotal / djpegTotal);
  std::printf("in this process: ours %.2f ms, plain libjpeg %.2f ms, ratio %.3f\n", oursInTotal * 1e3,
              plainInTotal * 1e3, oursInTotal / plainInTotal);
  return 0;
}
