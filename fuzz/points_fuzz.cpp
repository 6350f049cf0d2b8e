// The points file and its ".lst" list: the input up to its first zero byte is the points file, the
// rest the list. Every point read has links that name loaded points, every order fits, and every
// query, with indices inside and outside the points, answers without a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Services.h"
#include "gameplay/points/PointManager.h"

namespace {

EngineServices& Owner() {
    static EngineServices* services = [] {
        auto* made = new EngineServices();
        made->LogMedia = false;
        made->OpenLogs();
        std::filesystem::create_directories(std::filesystem::path(made->GetExePath()) / "data");
        return made;
    }();
    return *services;
}

void Write(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream(std::filesystem::path(Owner().GetExePath()) / "data" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EngineServices& services = Owner();
    const std::string name = "fuzz_points_" + std::to_string(::getpid()) + ".txt";
    const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t pointsSize = zero ? static_cast<size_t>(zero - data) : size;
    Write(name, data, pointsSize);
    if (zero) Write(name + ".lst", zero + 1, size - pointsSize - 1);
    else std::filesystem::remove(std::filesystem::path(services.GetExePath()) / "data" / (name + ".lst"));

    PointManager points(true, 32);
    points.Load(name.c_str(), nullptr);
    const int count = points.GetCount();
    for (int i = -2; i <= count + 1; ++i) {
        const int next = points.GetNext(i), previous = points.GetPrev(i);
        if (next < -1 || next >= count || previous < -1 || previous >= count) std::abort();
        if (std::strlen(points.GetOrder(i)) >= 32) std::abort();
        points.GetPosition(i);
        points.GetYaw(i);
        points.IsBusy(i);
        points.HasOrder(i);
        points.GetListEntry(i, count - 1 - i);
    }
    services.GetErrorLog()->Clear();
    return 0;
}
