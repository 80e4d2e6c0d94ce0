// Picture-in-picture designs: the pictures and the mask each design id uses.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace morvex {

struct PipTemplate {
    int32_t mode = 0;
    std::wstring frontImage;
    std::wstring secondImage;
    std::wstring mask;
    int32_t id = 0;

    bool operator==(const PipTemplate&) const = default;
};

class PipTemplates {
public:
    // Created empty on the first call; filled by Rebuild.
    static PipTemplates& GetInstance();

    // Built-in templates, then those of every installed pack.
    void Rebuild();

    // Copy of the first template with the id, else an empty template.
    PipTemplate FindById(int32_t id) const;

    std::vector<PipTemplate> Templates() const;

private:
    PipTemplates() = default;
    mutable std::mutex lock_;
    std::vector<PipTemplate> list_;
};

}  // namespace morvex
