// standin_host.cpp: the stand-in host's calls into the study and its answers to every callback.
#include "standin_host.h"

#include "platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <sstream>
#include <tuple>

namespace {

// Callbacks are not given the record: the host knows which instance it is calling.
StandinHost* activeHost = nullptr;
// Set and restored together with activeHost by ActiveCall, so outside a call both are null.
PluginInstance* activeInstance = nullptr;

// Where the last drawing readUserDrawing answered stands in its chart's list. The study reads a
// kind index after index, so the next read goes on from there instead of walking the list from
// its start again, which would make a scan of n drawings cost n squared. It holds no allocation,
// and it is forgotten whenever a call begins or ends, as the model changes only between calls.
struct DrawingCursor {
    // Only compared with the chart being read, never followed through the cursor.
    const StandinChart* chart = nullptr;
    int32_t kind = 0;
    // Counts drawings of this kind only, while position counts the whole list: with kinds A, B, A,
    // the second A has index 1 and position 2.
    int32_t index = -1;
    size_t position = 0;
};
DrawingCursor lastDrawing;

// Makes the instance the one the callbacks answer for, for as long as it lives; calls may nest.
struct ActiveCall {
    StandinHost* previousHost;
    PluginInstance* previousInstance;
    ActiveCall(StandinHost* host, PluginInstance* instance)
        : previousHost(activeHost), previousInstance(activeInstance) {
        activeHost = host;
        activeInstance = instance;
        lastDrawing = DrawingCursor();
    }
    // Restoring in the destructor also covers a function run by runAs that throws, and hands the
    // callbacks back to the outer call when calls nest.
    ~ActiveCall() {
        activeHost = previousHost;
        activeInstance = previousInstance;
        lastDrawing = DrawingCursor();
    }
};

// A plug-in instance goes by its display name until the scenario names it; a study in the chart
// always has a name, the empty one at worst, so that a position scan never ends early.
const char* nameOf(const StandinStudy& study) {
    // A name from the scenario wins even when it is empty. The pointer is no copy: it holds only
    // until that name changes or the study goes away.
    if (study.name) return study.name->c_str();
    if (study.plugin && study.instance != nullptr) return study.instance->record.studyDisplayName.chars();
    return "";
}

// Counts the call against every change that waits for that callback and makes those whose call
// it is, in the order they were added.
void makeInsideChanges(StandinHost& host, HostCallback callback) {
    std::vector<InsideChange>& changes = host.insideChanges;
    for (size_t i = 0; i < changes.size();) {
        if (changes[i].callback != callback || --changes[i].callsLeft > 0) {
            ++i;
            continue;
        }
        try {
            changes[i].make(host);
        } catch (...) {
        }
        changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void watched(HostCallback callback) {
    if (activeHost == nullptr || activeInstance == nullptr) return;
    makeInsideChanges(*activeHost, callback);
    if (activeHost->watch) activeHost->watch(callbackName(callback), activeInstance->record);
}

// Serves callbacks that are given no chart number. The chart is looked up by the instance's number
// each time, and NULL means no call is running or no chart has that number.
StandinChart* activeChart() {
    return activeHost != nullptr && activeInstance != nullptr ? activeHost->chart(activeInstance->chartNumber)
                                                              : nullptr;
}

// No exception may cross into the study: a line the host cannot keep is still printed.
int32_t logMessage(const char* text, int32_t) {
    watched(HostCallback::LogMessage);
    const char* line = text != nullptr ? text : "";
    try {
        activeHost->messages.emplace_back(line);
    } catch (const std::bad_alloc&) {
    }
    if (activeHost->printMessages) {
        fputs(line, stdout);
        fputc('\n', stdout);
        fflush(stdout);
    }
    return 0;
}

const char* studyNameAt(int32_t position) {
    watched(HostCallback::StudyNameAt);
    StandinChart* chart = activeChart();
    if (chart == nullptr || position < 0 || static_cast<size_t>(position) >= chart->studies.size()) return nullptr;
    return nameOf(chart->studies[position]);
}

int32_t studyIdAt(int32_t chartNumber, int32_t position) {
    watched(HostCallback::StudyIdAt);
    StandinChart* chart = activeHost->chart(chartNumber);
    if (chart == nullptr || position < 0 || static_cast<size_t>(position) >= chart->studies.size()) return 0;
    return chart->studies[position].id;
}

HostString studyNameById(int32_t chartNumber, int32_t id) {
    watched(HostCallback::StudyNameById);
    StandinStudy* study = activeHost->study(chartNumber, id);
    return HostString(study != nullptr ? nameOf(*study) : nullptr);
}

HostString formatPrice(double value, int32_t format) {
    watched(HostCallback::FormatPrice);
    HostString text;
    if (format >= 0 && format <= 9)
        text.format("%.*f", static_cast<int>(format), value);
    else
        text.format("%g", value);
    return text;
}

int32_t fetchSubgraphValues(SubgraphRef* ref, SubgraphValues* values) {
    watched(HostCallback::FetchSubgraphValues);
    if (values == nullptr) return 0;
    StandinStudy* study = ref != nullptr ? activeHost->study(ref->chartNumber, ref->studyId) : nullptr;
    if (study == nullptr || ref->subgraphIndex < 0 ||
        static_cast<size_t>(ref->subgraphIndex) >= study->subgraphs.size() ||
        study->subgraphs[ref->subgraphIndex].empty()) {
        values->size = 0;
        return 0;
    }
    std::vector<float>& subgraph = study->subgraphs[ref->subgraphIndex];
    values->elements = subgraph.data();
    values->size = values->count = static_cast<int32_t>(subgraph.size());
    values->fetch = nullptr;
    values->defaultElement = 0;
    return 1;
}

int32_t readUserDrawing(int32_t chartNumber, int32_t kind, UserDrawing* drawing, int32_t index) {
    watched(HostCallback::ReadUserDrawing);
    StandinChart* chart = activeHost->chart(chartNumber);
    if (chart == nullptr || drawing == nullptr || index < 0) return 0;
    size_t from = 0;
    int32_t seen = 0;
    const DrawingCursor& last = lastDrawing;
    if (last.chart == chart && last.kind == kind && last.index < index && last.position < chart->drawings.size() &&
        chart->drawings[last.position].kind == kind) {
        from = last.position + 1;
        seen = last.index + 1;
    }
    for (size_t position = from; position < chart->drawings.size(); ++position) {
        const StandinDrawing& d = chart->drawings[position];
        if (d.kind != kind) continue;
        if (seen++ != index) continue;
        lastDrawing = {chart, kind, index, position};
        drawing->price1 = d.price1;
        drawing->price2 = d.kind == RectangleDrawing ? d.price2 : d.price1;
        drawing->lineColor = d.color;
        drawing->secondColor = d.secondColor.value_or(d.color);
        // The assignment frees the text the host wrote for the previous drawing.
        drawing->text = d.text ? d.text->c_str() : nullptr;
        return 1;
    }
    return 0;
}

// An item the host cannot keep is a failed add.
int32_t addMenuItem(int32_t chart, const char* text) {
    watched(HostCallback::AddMenuItem);
    if (activeHost->menuAddFails) return -1;
    try {
        MenuItem item;
        item.chart = chart;
        item.id = activeHost->nextMenuId;
        item.text = text != nullptr ? text : "";
        activeHost->menuItems.push_back(item);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return activeHost->nextMenuId++;
}

int32_t removeMenuItem(int32_t chart, int32_t id) {
    watched(HostCallback::RemoveMenuItem);
    for (MenuItem& item : activeHost->menuItems)
        if (item.chart == chart && item.id == id) item.removed = true;
    try {
        activeHost->removals.push_back({chart, id});
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

// The study never tests the answer for NULL: when a key cannot be kept, it gets a scratch int
// that reads 0, and the write is lost.
int32_t* persistentInt(int32_t key) {
    watched(HostCallback::PersistentInt);
    try {
        return &activeInstance->persistent[key];
    } catch (const std::bad_alloc&) {
        static int32_t lost;
        lost = 0;
        return &lost;
    }
}

int32_t fetchInputs(uint32_t instanceIndex) {
    watched(HostCallback::FetchInputs);
    if (activeHost == nullptr || instanceIndex >= activeHost->instances.size()) return 0;
    PluginInstance& instance = *activeHost->instances[instanceIndex];
    instance.record.inputs.elements = instance.elements.get();
    instance.record.inputs.count = instance.elementCount;
    return 1;
}

// Options the host cannot keep leave the input without them.
void setListOptions(int32_t inputIndex, const char* options) {
    watched(HostCallback::SetListOptions);
    if (activeInstance == nullptr) return;
    try {
        std::vector<std::string>& list = activeInstance->listOptions[inputIndex];
        list.clear();
        std::stringstream all(options != nullptr ? options : "");
        std::string option;
        while (std::getline(all, option, ';')) list.push_back(option);
    } catch (const std::bad_alloc&) {
        activeInstance->listOptions.erase(inputIndex);
    }
}

// Sets the per-call values and the chart's values in the instance's record; NULL when there is
// no such instance. Allocates nothing.
PluginInstance* prepareCall(StandinHost& host, int32_t chartNumber, int32_t id, const CallOptions& options) {
    StandinChart* c = host.chart(chartNumber);
    PluginInstance* instance = host.instanceOf(chartNumber, id);
    if (c == nullptr || instance == nullptr) return nullptr;
    // Every field below is written anew for each call, so no flag or menu choice carries over from
    // the call before.
    StudyInterface& r = instance->record;
    r.chartNumber = chartNumber;
    r.studyId = id;
    r.isDefaultsCall = options.defaults ? 1 : 0;
    r.isLastCall = options.lastCall ? 1 : 0;
    r.currentIndex = options.currentIndex;
    r.updateStartIndex = options.updateStartIndex;
    r.chosenMenuItemId = options.chosenMenuItemId;
    // The time comes from the host, not from the options, so it must be set in the host before the
    // call.
    r.currentTimeMicros = host.timeMicros;
    r.chartSymbol = c->symbol ? c->symbol->c_str() : nullptr;
    r.tickSize = c->tickSize;
    r.valueFormat = c->valueFormat;
    return instance;
}

}  // namespace

std::optional<HostCallback> callbackNamed(const std::string& name) {
    for (size_t i = 0; i < std::size(hostCallbackNames); ++i)
        if (name == hostCallbackNames[i]) return static_cast<HostCallback>(i);
    return std::nullopt;
}

StandinHost::~StandinHost() {
    // Only this host's own entry is cleared; another host in the middle of a call stays active.
    if (activeHost == this) activeHost = nullptr;
}

// Does not look for an existing chart with this number; with duplicates, chart() would find only
// the first.
StandinChart& StandinHost::addChart(int32_t number) {
    charts.emplace_back();
    charts.back().number = number;
    return charts.back();
}

StandinChart* StandinHost::chart(int32_t number) {
    for (StandinChart& c : charts)
        if (c.number == number) return &c;
    return nullptr;
}

StandinStudy* StandinHost::study(int32_t chartNumber, int32_t id) {
    StandinChart* c = chart(chartNumber);
    if (c == nullptr) return nullptr;
    for (StandinStudy& s : c->studies)
        if (s.id == id) return &s;
    return nullptr;
}

// Creates the chart when it is missing. A plug-in study has no instance until declareInstances
// runs, and calls to it do nothing before that.
StandinStudy& StandinHost::addStudy(int32_t chartNumber, int32_t id, bool plugin) {
    StandinChart* c = chart(chartNumber);
    if (c == nullptr) c = &addChart(chartNumber);
    c->studies.emplace_back();
    StandinStudy& s = c->studies.back();
    s.id = id;
    s.plugin = plugin;
    return s;
}

PluginInstance* StandinHost::instanceOf(int32_t chartNumber, int32_t id) {
    StandinStudy* s = study(chartNumber, id);
    // NULL also for a study that is no plug-in or is not yet declared.
    return s != nullptr ? s->instance : nullptr;
}

void StandinHost::declareInstances() {
    for (StandinChart& c : charts) {
        for (StandinStudy& s : c.studies) {
            // Studies that already have an instance are skipped, so this can run again after more
            // are added without repeating their defaults calls.
            if (!s.plugin || s.instance != nullptr) continue;
            auto instance = std::make_unique<PluginInstance>();
            instance->chartNumber = c.number;
            instance->studyId = s.id;
            instance->elementCount = std::max(0, s.inputCount);
            instance->elements.reset(new StudyInput[instance->elementCount]);
            for (int32_t i = 0; i < instance->elementCount; ++i) {
                instance->elements[i].setListOptions = &::setListOptions;
                // The input's own index comes back to setListOptions as its first argument, and
                // listOptionIndex uses it as the key to the options.
                instance->elements[i].setListOptionsArg = i;
            }
            StudyInterface& r = instance->record;
            r.inputs.fetch = &fetchInputs;
            // Taken before the push_back below, so the current size is the position this instance
            // is about to get.
            r.inputs.fetchArg = static_cast<uint32_t>(instances.size());
            r.logMessage = &logMessage;
            r.studyNameAt = &studyNameAt;
            r.readUserDrawing = &readUserDrawing;
            r.formatPrice = &formatPrice;
            r.studyNameById = &studyNameById;
            r.fetchSubgraphValues = &fetchSubgraphValues;
            r.studyIdAt = &studyIdAt;
            r.addMenuItem = &addMenuItem;
            r.removeMenuItem = &removeMenuItem;
            r.persistentInt = &persistentInt;
            // The study only borrows the pointer; instances owns the object. Moving the unique_ptr
            // does not move the instance, so the pointer stays good.
            s.instance = instance.get();
            instances.push_back(std::move(instance));
            CallOptions defaults;
            defaults.defaults = true;
            // Must follow the two steps above: the call finds the instance through the study, and
            // fetchInputs finds it through instances. Plug-ins further down the list have no
            // instance yet during this call.
            call(c.number, s.id, defaults);
        }
    }
}

void StandinHost::call(int32_t chartNumber, int32_t id, const CallOptions& options) {
    if (studyFunction == nullptr) return;
    PluginInstance* instance = prepareCall(*this, chartNumber, id, options);
    if (instance == nullptr) return;
    {
        ActiveCall active(this, instance);
        studyFunction(&instance->record);
    }
    // The defaults call is where a study can declare its lists and first choices, so the chosen
    // texts are looked up once it has returned.
    if (options.defaults) refreshSelectedOptions(*instance);
}

bool StandinHost::runAs(int32_t chartNumber, int32_t id, const std::function<void(StudyInterface*)>& fn,
                        const CallOptions& options) {
    PluginInstance* instance = prepareCall(*this, chartNumber, id, options);
    if (instance == nullptr) return false;
    // As in call(), but fn takes the place of the study function, and the chosen options are not
    // looked up again afterwards.
    ActiveCall active(this, instance);
    fn(&instance->record);
    return true;
}

StudyInput* StandinHost::input(int32_t chartNumber, int32_t id, int32_t index) {
    PluginInstance* instance = instanceOf(chartNumber, id);
    if (instance == nullptr || index < 0 || index >= instance->elementCount) return nullptr;
    return &instance->elements[index];
}

StudyInput* StandinHost::input(int32_t chartNumber, int32_t id, const std::string& name) {
    PluginInstance* instance = instanceOf(chartNumber, id);
    // An empty name is refused because it would match an input that has no name. Of inputs with
    // equal names the first wins.
    if (instance == nullptr || name.empty()) return nullptr;
    for (int32_t i = 0; i < instance->elementCount; ++i)
        if (name == instance->elements[i].name.chars()) return &instance->elements[i];
    return nullptr;
}

void StandinHost::setText(StudyInput& in, const std::optional<std::string>& text) {
    // Read before the old text is freed and put back after. An input that already has a text kind
    // keeps it; any other becomes a TextInput.
    uint8_t kind = in.isTextKind() ? in.kind : static_cast<uint8_t>(TextInput);
    in.setText(nullptr);  // frees the text the input owns
    in.kind = kind;
    char* copy = nullptr;
    // No text and an empty text differ: no text gives flag 0 and NULL, an empty one gives flag 1
    // and a single terminator byte. A failed allocation ends like no text.
    if (text) {
        copy = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, text->size() + 1));
        if (copy != nullptr) memcpy(copy, text->c_str(), text->size() + 1);
    }
    in.setTextFields(copy != nullptr ? 1 : 0, copy);
}

// setIntValue frees a text the input owns before the number overwrites it.
void StandinHost::setYesNo(StudyInput& in, bool yes) { in.setIntValue(in.kind, yes ? 1 : 0); }

void StandinHost::setInt(StudyInput& in, int32_t value) { in.setIntValue(in.kind, value); }

void StandinHost::setSubgraphRef(StudyInput& in, int32_t chartNumber, int32_t studyId, int32_t subgraph) {
    in.setSubgraphRef({chartNumber, studyId, subgraph});
}

int32_t StandinHost::listOptionIndex(int32_t chartNumber, int32_t id, const StudyInput& in, const std::string& option) {
    PluginInstance* instance = instanceOf(chartNumber, id);
    if (instance == nullptr) return -1;
    // -1 covers a missing instance, a missing list and an unknown option. The match is exact: in
    // "Low;Mid;High", "High" gives 2 and "high" gives -1.
    auto list = instance->listOptions.find(in.setListOptionsArg);
    if (list == instance->listOptions.end()) return -1;
    auto at = std::find(list->second.begin(), list->second.end(), option);
    return at != list->second.end() ? static_cast<int32_t>(at - list->second.begin()) : -1;
}

bool StandinHost::setListOption(int32_t chartNumber, int32_t id, StudyInput& in, const std::string& option) {
    int32_t index = listOptionIndex(chartNumber, id, in, option);
    if (index < 0) return false;
    // The number has to be stored first, since the refresh reads it back to pick the text. An
    // unknown option has returned above with the input unchanged.
    in.setIntValue(in.kind, index);
    refreshSelectedOptions(*instanceOf(chartNumber, id));
    return true;
}

void StandinHost::refreshSelectedOptions(PluginInstance& instance) {
    for (auto& [index, options] : instance.listOptions) {
        // The study may have given options under an index that no input has; such a list is passed
        // over.
        if (index < 0 || index >= instance.elementCount) continue;
        StudyInput& in = instance.elements[index];
        int32_t chosen = in.word(0);
        // Borrows the characters of the stored option, so it holds only while that list stays as
        // it is. A choice outside the list gives NULL.
        in.selectedOption =
            chosen >= 0 && static_cast<size_t>(chosen) < options.size() ? options[chosen].c_str() : nullptr;
    }
}

int32_t StandinHost::persistent(int32_t chartNumber, int32_t id, int32_t key) {
    PluginInstance* instance = instanceOf(chartNumber, id);
    if (instance == nullptr) return 0;
    // Looks the key up without creating it, unlike the callback, so asking here does not change
    // state(). A missing key reads as 0, like a stored 0.
    auto at = instance->persistent.find(key);
    return at != instance->persistent.end() ? at->second : 0;
}

// Items are appended as they are added, so the walk from the back meets the newest first. With
// items 5, 6 and 7 on the chart and 7 removed, the answer is 6; 0 means none is left.
int32_t StandinHost::newestMenuItem(int32_t chartNumber) const {
    for (auto item = menuItems.rbegin(); item != menuItems.rend(); ++item)
        if (item->chart == chartNumber && !item->removed) return item->id;
    return 0;
}

std::string StandinHost::state() const {
    std::ostringstream out;
    std::vector<const MenuItem*> items;
    for (const MenuItem& item : menuItems) items.push_back(&item);
    // Pointers are sorted instead of the items, which leaves the host's own order alone.
    std::sort(items.begin(), items.end(), [](const MenuItem* a, const MenuItem* b) { return a->id < b->id; });
    for (const MenuItem* item : items)
        out << "menu chart=" << item->chart << " id=" << item->id << " text=" << item->text
            << " removed=" << (item->removed ? 1 : 0) << "\n";
    std::vector<const PluginInstance*> sorted;
    for (const auto& instance : instances) sorted.push_back(instance.get());
    std::sort(sorted.begin(), sorted.end(), [](const PluginInstance* a, const PluginInstance* b) {
        // Chart first, then study: chart 1 study 9 comes before chart 2 study 1. The text thus
        // does not depend on the order in which instances were declared.
        return std::tie(a->chartNumber, a->studyId) < std::tie(b->chartNumber, b->studyId);
    });
    for (const PluginInstance* instance : sorted)
        for (const auto& [key, value] : instance->persistent)
            out << "persistent chart=" << instance->chartNumber << " study=" << instance->studyId << " key=" << key
                << " value=" << value << "\n";
    // Removals are not sorted, so they show the order in which the study asked for them.
    for (const MenuRemoval& removal : removals) out << "remove chart=" << removal.chart << " id=" << removal.id << "\n";
    return out.str();
}

std::unique_ptr<HeldFile> holdFile(const std::string& name) {
    auto held = std::make_unique<HeldFile>();
    // Share mode 0 makes other attempts to open the file fail while this handle is open, and
    // OPEN_ALWAYS creates the file when it is absent. If the open fails, the result is still an
    // object, holding INVALID_HANDLE_VALUE, so the handle is what tells success.
    held->handle.handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return held;
}
