// echo_plugin.cpp: a test plug-in that declares one input of each kind and logs, on every call,
// what the host shows it: the record, its inputs, the chart's studies, drawings and values.
#include "dll_identity.h"
#include "platform.h"
#include "study_interface.h"

namespace {

// The values are the input indices on the record, so the order here is the order in which the host
// sees the inputs. The last name is their count and must stay last.
enum EchoInput : int32_t { note, enabled, count, color, align, source, file, echoInputCount };

void log(StudyInterface* r, const HostString& line) { r->logMessage(line.chars(), 0); }

// The text comes back by value. Where its chars() is passed straight to format, the temporary
// lives until that whole statement ends, so the pointer is good for the call but must not be kept.
HostString price(StudyInterface* r, float value) { return r->formatPrice(value, r->valueFormat); }

void declare(StudyInterface* r) {
    r->studyDisplayName = "Echo";
    r->studyDescription = "Logs what the host shows it";
    StudyInput* in[echoInputCount];
    // The pointers can be collected first because the host supplies the inputs as one array on the
    // first access, and later accesses do not move it.
    for (int32_t i = 0; i < echoInputCount; ++i) in[i] = &r->inputs.elementAt(i);
    in[note]->name = "Note";
    in[note]->setText("hello");
    in[enabled]->name = "Enabled";
    in[enabled]->setIntValue(YesNoInput, 1);
    in[count]->name = "Count";
    in[count]->setIntValue(IntegerInput, 5);
    in[color]->name = "Color";
    in[color]->setIntValue(ColorInput, 0x0000ff);
    in[align]->name = "Align";
    // The callback is tested first, so a host that offers none still gets the input's kind and
    // index, only without option names.
    if (in[align]->setListOptions != nullptr)
        in[align]->setListOptions(in[align]->setListOptionsArg, "left;center;right");
    in[align]->setIntValue(CustomListInput, 0);
    in[source]->name = "Source";
    in[source]->setSubgraphRef({0, 0, 0});
    in[file]->name = "File";
    in[file]->setText("echo.txt");
    HostString line;
    // A chart may have no symbol, and a null pointer must not reach %s.
    log(r, line.format("defaults chart=%i study=%i symbol=%s", r->chartNumber, r->studyId,
                       r->chartSymbol != nullptr ? r->chartSymbol : "(none)"));
}

void echoCall(StudyInterface* r) {
    HostString line;
    // The time is logged in whole seconds, so noon shows as 43200; the cast brings the 64-bit
    // quotient down to the int that %i takes.
    log(r, line.format("call chart=%i study=%i index=%i update=%i last=%i chosen=%i time=%i tick=%s", r->chartNumber,
                       r->studyId, r->currentIndex, r->updateStartIndex, r->isLastCall, r->chosenMenuItemId,
                       static_cast<int>(r->currentTimeMicros / 1000000), price(r, r->tickSize).chars()));
    StudyInput& list = r->inputs.elementAt(align);
    SubgraphRef ref = r->inputs.elementAt(source).subgraphRefValue();
    log(r, line.format("inputs note=%s enabled=%i count=%i color=%i align=%i:%s source=%i.%i.%i",
                       r->inputs.elementAt(note).textValue(), r->inputs.elementAt(enabled).intValue(),
                       r->inputs.elementAt(count).intValue(), r->inputs.elementAt(color).colorValue(), list.intValue(),
                       list.selectedOption != nullptr ? list.selectedOption : "(none)", ref.chartNumber, ref.studyId,
                       ref.subgraphIndex));

    // The line grows by one entry per study, such as " 3:Prices", so each entry is formatted in a
    // string of its own. The first null or empty name ends the list.
    line = "studies";
    for (int32_t position = 0;; ++position) {
        const char* name = r->studyNameAt(position);
        if (name == nullptr || name[0] == '\0') break;
        HostString entry;
        line.append(entry.format(" %i:%s", r->studyIdAt(r->chartNumber, position), name));
    }
    log(r, line);

    if (r->inputs.elementAt(source).isSubgraphRefSet()) {
        SubgraphValues values;
        r->fetchSubgraphValues(&ref, &values);
        // The size alone tells whether there is a value to read: for a subgraph that does not
        // exist the host sets it to 0 and leaves the other fields alone.
        if (values.size >= 1)
            log(r, line.format("source values=%i last=%s", values.size,
                               price(r, values.elementAt(values.size - 1)).chars()));
        else
            log(r, line = "source has no values");
    }

    UserDrawing drawing;
    const struct {
        int32_t kind;
        const char* name;
    } kinds[] = {{HorizontalLineDrawing, "line"}, {HorizontalRayDrawing, "ray"}, {RectangleDrawing, "rectangle"}};
    // Each kind is read from index 0 until the host answers 0, so the log is grouped by kind and
    // not in chart order. The one record is reused, each read replacing the text of the one
    // before. A rectangle logs its second colour, the others their line colour.
    for (const auto& kind : kinds)
        for (int32_t i = 0; r->readUserDrawing(r->chartNumber, kind.kind, &drawing, i) != 0; ++i)
            log(r, line.format("%s %s %s color=%i text=%s", kind.name, price(r, drawing.price1).chars(),
                               price(r, drawing.price2).chars(),
                               kind.kind == RectangleDrawing ? drawing.secondColor : drawing.lineColor,
                               drawing.text.chars()));
}

// The ID is a reference to the instance's persistent value, so what is stored here is still known
// at the next call.
void menuSteps(StudyInterface* r, int32_t& menuItemId) {
    HostString line;
    if (r->isLastCall != 0) {
        r->removeMenuItem(r->chartNumber, menuItemId);
        log(r, line.format("menu removed %i", menuItemId));
        menuItemId = 0;
    }
    // An ID of 0 means no item yet and -1 a failed add; both let the next call at index 0 try
    // again, while a positive ID prevents a second item.
    if (r->currentIndex == 0 && menuItemId <= 0) {
        r->menuItemFlag = 1;
        menuItemId = r->addMenuItem(r->chartNumber, "Echo");
        log(r, line.format("menu added %i", menuItemId));
    }
    // A chosen ID of 0 means that no menu item was chosen. Any other is compared with this
    // instance's own, since IDs run across all charts of the host.
    if (r->chosenMenuItemId != 0 && r->chosenMenuItemId == menuItemId) {
        const char* name = r->inputs.elementAt(file).textValue();
        // An existing file is emptied first, so repeated choices leave one line and not several.
        HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            log(r, line.format("cannot write %s", name));
            return;
        }
        DWORD written = 0;
        WriteFile(h, "echo\r\n", 6, &written, nullptr);
        CloseHandle(h);
        log(r, line.format("wrote %s", name));
    }
}

}  // namespace

TAVIMOR_EXPORT void scsf_ExportTavimor(StudyInterface* r) {
    int32_t& menuItemId = *r->persistentInt(menuItemIdKey);
    // The defaults call only declares: it returns before the call is counted or echoed, and before
    // any menu item is added.
    if (r->isDefaultsCall != 0) {
        declare(r);
        return;
    }
    ++*r->persistentInt(2);  // counts the calls
    echoCall(r);
    menuSteps(r, menuItemId);
}
