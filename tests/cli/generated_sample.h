#pragma once
// A generated sample recording written to a temporary file, for the tests that
// run wqtool on one; the file is removed when the test program ends.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/sample/sample_generator.h"
#include "temp_files.h"

namespace wqtest {

/// Writes a default sample of `seconds` to the temporary file `name` and
/// returns its path. Call it once per name (from a function-local static).
inline std::string WriteGeneratedSample(const std::string& name, int seconds) {
  wq::SampleOptions options;
  options.seconds = seconds;
  wq::MemorySampleSink sink;
  wq::GenerateSample(options, sink);
  const std::string path = TempFile(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(sink.Bytes().data()),
             static_cast<std::streamsize>(sink.Bytes().size()));
  return path;
}

/// Removes a file the tests made once they have all run.
struct RemoveAtExit {
  std::string path;
  ~RemoveAtExit() { std::remove(path.c_str()); }
};

}  // namespace wqtest
