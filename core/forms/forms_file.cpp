// Loading the forms file: one read, one pass, lookups by section name, and a cache of what
// was read keyed by the file's status.
#include "core/forms/forms_file.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/ini.h"
#include "platform/text.h"

namespace {

constexpr const char* kUserFormSection = "USERFORM";
constexpr int kDefaultTolerance10 = 100;  // 10.0 mm on every side

float TenthsToMm(int tenths) {
    return static_cast<float>(tenths / 10.0);
}

// The keys of one section. Same rules as the profile reads: names without ASCII case, the
// first of duplicate keys wins, one pair of quotes stripped, an empty value is missing.
class FormSectionValues {
public:
    explicit FormSectionValues(const std::vector<std::string>* lines) {
        if (lines == nullptr) {
            return;
        }
        for (const std::string& line : *lines) {
            const size_t eq = line.find('=');
            std::string_view value;
            if (eq != std::string::npos) {
                value = std::string_view(line).substr(eq + 1);
            }
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            m_values.emplace(AsciiLowered(std::string_view(line).substr(0, eq)), std::string(value));
        }
    }
    std::string String(const char* key) const {
        const auto it = m_values.find(AsciiLowered(key));
        return (it == m_values.end()) ? std::string() : it->second;
    }
    int Int(const char* key, int def) const {
        const std::string value = String(key);
        return value.empty() ? def : ParseIntPrefix(value);
    }

private:
    std::unordered_map<std::string, std::string> m_values;
};

// The file's sections by name without ASCII case, each once (the first of its name).
class FormSections {
public:
    FormSections() = default;  // no file: no sections
    explicit FormSections(const std::string& path) : m_sections(IniGetAllSections(path)) {
        m_index.reserve(m_sections.size());
        for (size_t i = 0; i < m_sections.size(); ++i) {
            m_index.emplace(AsciiLowered(m_sections[i].name), i);
        }
    }
    // The lines of a section, or null when the file has none of that name.
    const std::vector<std::string>* Lines(std::string_view name) const {
        const auto it = m_index.find(AsciiLowered(name));
        return it == m_index.end() ? nullptr : &m_sections[it->second].lines;
    }

private:
    std::vector<IniSectionText> m_sections;
    std::unordered_map<std::string, size_t> m_index;
};

const char* StoreText(FormsFileData* data, std::string text) {
    data->strings.push_back(std::move(text));
    return data->strings.back().c_str();
}

void ReadFormSection(PaperForm form, const FormSectionValues& values, FormsFileData* data) {
    const std::string printer = values.String("szPrinter");
    form.noPrinter = printer.empty() ? 1 : 0;
    form.printer = printer.empty() ? nullptr : StoreText(data, printer);
    const std::string layout = values.String("szLayout");
    form.noLayout = layout.empty() ? 1 : 0;
    form.layout = layout.empty() ? nullptr : StoreText(data, layout);
    form.nCheck = values.Int("nCheck", 1);
    form.nSum = values.Int("nSum", 1);
    // A tolerance is a distance on its own side of the size: one written with a sign (by hand)
    // counts as its distance, never as a step to the other side.
    form.fx1 = std::fabs(TenthsToMm(values.Int("fx1", kDefaultTolerance10)));
    form.fy1 = std::fabs(TenthsToMm(values.Int("fy1", kDefaultTolerance10)));
    form.fx2 = std::fabs(TenthsToMm(values.Int("fx2", kDefaultTolerance10)));
    form.fy2 = std::fabs(TenthsToMm(values.Int("fy2", kDefaultTolerance10)));
    data->forms.push_back(form);
}

void LoadBuiltinForms(const FormSections& sections, FormsFileData* data) {
    for (const BuiltinFormRow& row : kBuiltinForms) {
        PaperForm form;
        form.id = row.id;
        form.name = row.name;
        form.widthMm = TenthsToMm(row.width10);
        form.heightMm = TenthsToMm(row.height10);
        ReadFormSection(form, FormSectionValues(sections.Lines(row.name)), data);
    }
}

// The key names of [USERFORM] in file order, each once (first spelling), however many.
void ReadUserForms(const FormSections& sections, FormsFileData* data) {
    const std::vector<std::string>* list = sections.Lines(kUserFormSection);
    if (list == nullptr) {
        return;
    }
    data->forms.reserve(data->forms.size() + list->size());
    std::unordered_map<std::string, bool> seen;
    int32_t position = 0;
    for (const std::string& line : *list) {
        const std::string key = line.substr(0, line.find('='));
        if (key.empty() || !seen.emplace(AsciiLowered(key), true).second) {
            continue;
        }
        PaperForm form;
        form.userForm = 1;
        form.id = kUserFormFirstId + position++;
        form.name = StoreText(data, key);
        const FormSectionValues values(sections.Lines(key));
        form.widthMm = TenthsToMm(values.Int("fx", 0));
        form.heightMm = TenthsToMm(values.Int("fy", 0));
        form.nLonger = values.Int("nLonger", 0);
        ReadFormSection(form, values, data);
    }
}

std::shared_ptr<const FormsFileData> ReadForms(const FormSections& sections) {
    auto data = std::make_shared<FormsFileData>();
    data->forms.reserve(kBuiltinFormCount + 8);
    LoadBuiltinForms(sections, data.get());
    ReadUserForms(sections, data.get());
    for (size_t i = 0; i < data->forms.size(); ++i) {
        data->forms[i].ordinal = static_cast<int32_t>(i);
    }
    return data;
}

// What tells one state of the file from another.
struct FileStatus {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const FileStatus& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

// A file changed less than this before it was read may change again without its times
// moving: the times are kept at the file system's granularity (two seconds on FAT).
constexpr int64_t kTimesSettleNs = int64_t{2} * 1000 * 1000 * 1000;

int64_t Ns(const timespec& t) {
    return int64_t(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

struct CacheEntry {
    std::string path;
    FileStatus status;
    bool settled = false;  // false: the times were too recent to trust; read again next time
    std::shared_ptr<const FormsFileData> data;
};

std::mutex g_mutex;
std::vector<CacheEntry> g_cache;
constexpr size_t kCacheFiles = 4;

}  // namespace

std::shared_ptr<const FormsFileData> FormsFileLoad(const std::string& path) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FormsFileLoadAt(path, Ns(now));
}

std::shared_ptr<const FormsFileData> FormsFileLoadAt(const std::string& path, int64_t nowNs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        static const std::shared_ptr<const FormsFileData> builtins = ReadForms(FormSections());
        return builtins;  // no file: every form with its defaults
    }
    const FileStatus status{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    std::lock_guard lock(g_mutex);
    CacheEntry* entry = nullptr;
    for (CacheEntry& e : g_cache) {
        if (e.path == path) {
            entry = &e;
        }
    }
    if (entry != nullptr && entry->settled && entry->status == status) {
        return entry->data;
    }
    if (entry == nullptr) {
        if (g_cache.size() >= kCacheFiles) {
            g_cache.erase(g_cache.begin());
        }
        g_cache.push_back(CacheEntry{path, {}, false, nullptr});
        entry = &g_cache.back();
    }
    entry->data = ReadForms(FormSections(path));
    entry->status = status;
    entry->settled = Ns(status.mtime) + kTimesSettleNs < nowNs && Ns(status.ctime) + kTimesSettleNs < nowNs;
    return entry->data;
}
