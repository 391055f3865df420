// stoker_svgz SOURCE OUTDIR: lays the sprite folder out as the game ships it in OUTDIR (made
// afresh each time): every .svg gzipped to .svgz, a fifth of its size; every other file the
// game reads copied as it is; notes (*.md) left out. The output depends only on the input
// bytes (no times in the gzip headers). Any failure fails the build.
#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// libdeflate's slowest, smallest level: a few milliseconds for the whole tree.
constexpr int kLevel = 12;

bool Read(const fs::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return static_cast<bool>(f) || f.eof();
}

bool Write(const fs::path& p, const char* data, std::size_t n) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(data, static_cast<std::streamsize>(n));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path source = argv[1], out = argv[2];
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    std::fprintf(stderr, "svgz: %s is not a folder\n", argv[1]);
    return 1;
  }
  // A file since removed from the source must not linger in what is installed.
  fs::remove_all(out, ec);
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(source, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) {
    std::fprintf(stderr, "svgz: can't list %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());

  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
      libdeflate_alloc_compressor(kLevel), libdeflate_free_compressor);
  if (!c) {
    std::fprintf(stderr, "svgz: out of memory\n");
    return 1;
  }
  int failures = 0;
  std::string bytes, gz;
  for (const fs::path& f : files) {
    const std::string ext = f.extension().string();
    if (ext == ".md") continue;
    fs::path target = out / f.lexically_relative(source);
    fs::create_directories(target.parent_path(), ec);
    if (!Read(f, bytes)) {
      std::fprintf(stderr, "svgz: can't read %s\n", f.c_str());
      ++failures;
      continue;
    }
    bool ok;
    if (ext == ".svg") {
      target.replace_extension(".svgz");
      gz.resize(libdeflate_gzip_compress_bound(c.get(), bytes.size()));
      const std::size_t n =
          libdeflate_gzip_compress(c.get(), bytes.data(), bytes.size(), gz.data(), gz.size());
      ok = n > 0 && Write(target, gz.data(), n);
    } else {
      ok = Write(target, bytes.data(), bytes.size());
    }
    if (!ok) {
      std::fprintf(stderr, "svgz: can't write %s\n", target.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
