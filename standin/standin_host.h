// standin_host.h: the stand-in host. It keeps charts and plug-in instances, fills each call's
// StudyInterface, answers every callback and releases what the heap contract gives back to it.
// Tests use it in-process with the study function linked in; tavimor-host with a loaded plug-in.
//
// What the host answers through the callbacks it puts into every record (all of them run on the
// calling thread, inside a call, and never throw into the study):
//  - logMessage(text, flag): appends the text to `messages` (and prints it as one line when
//    printMessages is set). The text stays the study's; the host copies it.
//  - studyNameAt(position): the name at that position of the calling instance's chart; NULL past
//    the last study. The text is the host's, valid until the chart model changes; never freed by
//    the study.
//  - studyIdAt(chart, position): the ID there; 0 past the end or for an unknown chart.
//  - studyNameById(chart, id) and formatPrice(value, format): a HostString built in the study's
//    storage that owns a process-heap copy (or is empty and owns nothing); the study destroys it.
//    formatPrice prints "%.*f" for formats 0 to 9 and "%g" for any other, by the C runtime, so a
//    tie (100.25 at format 1) may round one way natively and the other on Windows.
//  - fetchSubgraphValues(ref, values): when the subgraph exists and has n >= 1 values, elements
//    points at the host's values (valid until the chart model changes), size = count = n, fetch
//    NULL, defaultElement 0; otherwise size = 0 and nothing else is touched.
//  - readUserDrawing(chart, kind, drawing, index): the index-th drawing of that kind on that chart
//    in the model's order, and 1; 0 and the record untouched when there is none. The drawing's
//    text is assigned a process-heap copy, which frees the text the host wrote before; the study
//    frees the last one when it destroys the record.
//  - addMenuItem(chart, text): IDs 1, 2, 3 ... across the host; -1 while menuAddFails is set.
//  - removeMenuItem(chart, id): marks that item removed; every call is recorded, unknown IDs too.
//  - persistentInt(key): the calling instance's int for the key, 0 until written, at an address
//    that stays valid for as long as the instance lives.
//  - inputs.fetch(instance): provides the instance's input elements on their first access.
//  - setListOptions(input, "a;b;c"): keeps the options of that custom-list input; the host sets
//    its selectedOption from them after the defaults call and on every option change.
// Before it answers, every callback makes the input changes that wait for that call of it, and
// then hands its name and the calling instance's record to `watch`.
#pragma once

#include "chart_model.h"
#include "file_handle.h"
#include "study_interface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using StudyFunction = void (*)(StudyInterface*);

// The host functions a plug-in calls: the record's callbacks, the inputs' fetch and an input's
// setListOptions.
enum class HostCallback : uint8_t {
    LogMessage,
    StudyNameAt,
    StudyIdAt,
    StudyNameById,
    FormatPrice,
    FetchSubgraphValues,
    ReadUserDrawing,
    AddMenuItem,
    RemoveMenuItem,
    PersistentInt,
    FetchInputs,
    SetListOptions,
};
// Their names as `watch` gives them, in the order of HostCallback.
inline constexpr const char* hostCallbackNames[] = {
    "logMessage",      "studyNameAt", "studyIdAt",      "studyNameById", "formatPrice", "fetchSubgraphValues",
    "readUserDrawing", "addMenuItem", "removeMenuItem", "persistentInt", "fetchInputs", "setListOptions",
};
inline const char* callbackName(HostCallback callback) { return hostCallbackNames[static_cast<size_t>(callback)]; }
// The callback of that name; none when no callback has it.
std::optional<HostCallback> callbackNamed(const std::string& name);

// What the host keeps of one plug-in instance across calls. Destroying it releases, through the
// host types' destructors, every buffer the study handed over: display name, description, input
// names and the input texts marked ownsText.
struct PluginInstance {
    int32_t chartNumber = 0;
    int32_t studyId = 0;
    StudyInterface record;                   // display name, description and inputs live here
    std::unique_ptr<StudyInput[]> elements;  // provided to the study by the inputs' fetch
    int32_t elementCount = 0;
    std::map<int32_t, int32_t> persistent;                    // by key; std::map keeps the addresses stable
    std::map<int32_t, std::vector<std::string>> listOptions;  // by input index
};

struct MenuItem {
    int32_t chart = 0;
    int32_t id = 0;
    std::string text;
    bool removed = false;
};

struct MenuRemoval {
    int32_t chart = 0;
    int32_t id = 0;
};

// The per-call values of one host call.
struct CallOptions {
    bool defaults = false;
    bool lastCall = false;
    int32_t currentIndex = 1;
    int32_t updateStartIndex = 1;
    int32_t chosenMenuItemId = 0;
};

struct StandinHost;

// A change the host makes inside a call of the plug-in, just before it answers the callsLeft-th
// call of that callback counted from when it is added, by any instance; made once.
struct InsideChange {
    HostCallback callback = HostCallback::LogMessage;
    int32_t callsLeft = 1;
    std::function<void(StandinHost&)> make;
};

struct StandinHost {
    std::vector<StandinChart> charts;
    StudyFunction studyFunction = nullptr;
    std::vector<std::unique_ptr<PluginInstance>> instances;
    std::vector<MenuItem> menuItems;
    std::vector<MenuRemoval> removals;
    std::vector<std::string> messages;  // every logMessage text, in call order
    bool printMessages = false;         // also print each message on standard output
    bool menuAddFails = false;          // addMenuItem answers -1 while set
    int32_t nextMenuId = 1;
    int64_t timeMicros = 12LL * 3600 * 1000000;  // the time of the next call
    // When set, called by every callback before it answers, with the callback's name and the
    // calling instance's record as the study has left it so far: what a host sees of the record
    // in the middle of a call. It runs inside the study's call and must not throw.
    std::function<void(const char* callback, const StudyInterface& record)> watch;
    // Waiting in the order they were added; each is dropped once made. A change runs inside the
    // study's call: one that throws stops where it threw, and the study never sees the throw.
    std::vector<InsideChange> insideChanges;

    StandinHost() = default;
    StandinHost(const StandinHost&) = delete;
    StandinHost& operator=(const StandinHost&) = delete;
    ~StandinHost();

    // The references these give stay valid only until the next chart or study is added.
    StandinChart& addChart(int32_t number);
    StandinStudy& addStudy(int32_t chart, int32_t id, bool plugin);
    StandinChart* chart(int32_t number);
    StandinStudy* study(int32_t chart, int32_t id);

    // Makes the defaults call of every plug-in instance not yet declared, in chart and position
    // order (the order of `charts` and of their studies).
    void declareInstances();
    // One call of the study function for the instance, at timeMicros. The host's own part of it
    // allocates nothing and opens no file; the callbacks allocate only what their answers need.
    void call(int32_t chart, int32_t id, const CallOptions& options);
    // Runs fn on the instance's record as a call with these options runs the study function:
    // the per-call values set and the instance active for the callbacks. For tests that drive
    // one operation of the study without the study function; false when there is no instance.
    bool runAs(int32_t chart, int32_t id, const std::function<void(StudyInterface*)>& fn,
               const CallOptions& options = CallOptions());

    // The instance's input of that name (declared by its defaults call), or NULL; an empty name
    // names no input.
    StudyInput* input(int32_t chart, int32_t id, const std::string& name);
    StudyInput* input(int32_t chart, int32_t id, int32_t index);
    // Input changes as the trader makes them in the host; each keeps the kind the study declared.
    // A text is copied onto the process heap (ownsText 1), the empty text too; no value stores
    // no text. The old text is freed when the input owns it.
    void setText(StudyInput& in, const std::optional<std::string>& text);
    void setYesNo(StudyInput& in, bool yes);
    void setInt(StudyInput& in, int32_t value);
    // The index of the option among the custom list's options; -1 when it is none of them.
    int32_t listOptionIndex(int32_t chart, int32_t id, const StudyInput& in, const std::string& option);
    // Chooses an option of a custom list by its text; false when it is no option of the input.
    bool setListOption(int32_t chart, int32_t id, StudyInput& in, const std::string& option);
    void setSubgraphRef(StudyInput& in, int32_t chart, int32_t study, int32_t subgraph);

    int32_t persistent(int32_t chart, int32_t id, int32_t key);
    // The newest menu item of the chart that is not removed; 0 when there is none.
    int32_t newestMenuItem(int32_t chart) const;
    // The --state lines: menu items by ID, persistent ints by chart, study and key, removals.
    std::string state() const;

    PluginInstance* instanceOf(int32_t chart, int32_t id);
    // The option lists of the custom-list inputs decide their selectedOption texts.
    void refreshSelectedOptions(PluginInstance& instance);
};

// A file held open with share mode 0, as another program would hold it, until destroyed.
// handle.valid() is false when the file could not be opened.
struct HeldFile {
    FileHandle handle;
};
// Opens the file (creating it when missing) and holds it.
std::unique_ptr<HeldFile> holdFile(const std::string& name);
