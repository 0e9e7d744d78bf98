// The native limit for one burst: the same work as the tool without Wine or COM. Fifty
// distinct buffers, each filled once, then fifty new files (O_CREAT|O_EXCL, one write, close).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int FRAME_COUNT = 50;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The tool's file names: the UTC time saving began, then the frame index.
std::string FrameFileName(const std::string& directory, const std::tm& utc, int k)
{
    char name[64];
    std::snprintf(name, sizeof name, "Velkor_%d%02d%02d_%02d%02d%02d_%03d.raw", utc.tm_year + 1900,
        utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, k);
    return directory + "/" + name;
}

// Writes every frame to a new file of its own; false, with a message, on any failure.
bool WriteBurst(const std::string& directory, const std::vector<char*>& buffers, size_t bytes)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    for (int k = 0; k < FRAME_COUNT; ++k) {
        const std::string name = FrameFileName(directory, utc, k);
        const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0) {
            std::fprintf(stderr, "open %s: %s\n", name.c_str(), std::strerror(errno));
            return false;
        }
        const ssize_t written = write(fd, buffers[k], bytes);
        const int closed = close(fd);
        if (written != static_cast<ssize_t>(bytes) || closed != 0) {
            std::fprintf(stderr, "write %s: %s\n", name.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: BurstLimit <frame bytes> <fresh directory>\n");
        return 2;
    }
    const size_t frameBytes = std::strtoull(argv[1], nullptr, 10);
    const std::string directory = argv[2];

    std::vector<char*> buffers(FRAME_COUNT);
    for (char*& buffer : buffers) {
        buffer = static_cast<char*>(std::malloc(frameBytes == 0 ? 1 : frameBytes));
        if (buffer == nullptr) {
            std::fprintf(stderr, "out of memory\n");
            return 1;
        }
    }

    // Each buffer filled once, as a device fills it: this is also each page's first touch.
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < FRAME_COUNT; ++k)
        std::memset(buffers[k], (k & 0x7F) | 1, frameBytes);
    const double fillSeconds = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    if (!WriteBurst(directory, buffers, frameBytes))
        return 1;
    const double writeSeconds = SecondsSince(start);

    // The cost per file without data, in a directory of its own.
    const std::string emptyDirectory = directory + "/empty";
    if (mkdir(emptyDirectory.c_str(), 0755) != 0) {
        std::fprintf(stderr, "mkdir %s: %s\n", emptyDirectory.c_str(), std::strerror(errno));
        return 1;
    }
    start = std::chrono::steady_clock::now();
    if (!WriteBurst(emptyDirectory, buffers, 0))
        return 1;
    const double emptySeconds = SecondsSince(start);

    std::printf("RESULT frame_bytes=%zu fill_s=%.9f write_s=%.9f empty_write_s=%.9f\n", frameBytes,
        fillSeconds, writeSeconds, emptySeconds);
    for (char* buffer : buffers)
        std::free(buffer);
    return 0;
}
