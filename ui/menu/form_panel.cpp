/*
 * Runs a log-in form from input to closing. Submit checks the fields, shows the shared busy
 * indicator and hands the request a completion callback. An error is written to the status line
 * and leaves the form open for another try; success closes it after a short delay. Callbacks that
 * can outlive the form hold a handle to it and do nothing once it is gone.
 */
#include "ui/menu/form_panel.h"

#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/delay_call.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"

namespace Menu {

const Engine::Rgba FormPanel::ERROR_COLOR{1, 0, 0, 1};
const Engine::Rgba FormPanel::SUCCESS_COLOR{0, 1, 0, 1};

void FormPanel::SetStatusTxt(Engine::Text* statusTxt) {
    _statusTxt = Engine::HandleOf(statusTxt);
}

::ProgressPanel* FormPanel::ProgressPanel() const {
    return SharedUIManager::ProgressPanel();
}

void FormPanel::LimitField(Engine::InputField* field, int limit, std::string reason) {
    if (!field)
        return;
    field->characterLimit = limit;
    // Being in this list is also what gets a field emptied by Show; a field never passed through
    // here keeps its text.
    _limitedFields.push_back(Engine::HandleOf(field));
    field->onCharacterLimitReached.AddListener([self = Engine::HandleOf(this), reason = std::move(reason)] {
        if (FormPanel* panel = self.Get())
            panel->SetStatus(reason, ERROR_COLOR);
    });
}

void FormPanel::Show(bool animate, std::function<void()> completed) {
    ShowHidable::Show(animate, std::move(completed));
    if (auto* status = _statusTxt.Get())
        status->text.clear();
    for (auto& field : _limitedFields)
        if (auto* f = field.Get())
            f->SetText("");
}

void FormPanel::Hide(bool animate, std::function<void()> completed) {
    ShowHidable::Hide(animate, std::move(completed));
    // The indicator is shared with other forms, so closing this one must not leave it on screen.
    if (auto* progress = ProgressPanel(); progress && progress->Showing())
        progress->Hide(true, nullptr);
}

void FormPanel::SetStatus(const std::string& text, Engine::Rgba color) {
    if (auto* status = _statusTxt.Get()) {
        status->color = color;
        status->text = text;
    }
}

void FormPanel::Submit(const std::vector<Engine::Handle<Engine::InputField>>& fields,
                       const std::function<void(Completed)>& request, const std::string& successText) {
    for (const auto& field : fields) {
        // A field that no longer exists counts as missing, like an empty one. The request is not
        // started in either case.
        if (!field || field->GetText().empty()) {
            SetStatus("Some Of the Fields are Missing!", ERROR_COLOR);
            return;
        }
    }
    if (auto* progress = ProgressPanel(); progress && !progress->Showing())
        progress->Show(true, nullptr);
    // The answer may arrive after Submit has returned, so the success text is captured by value; a
    // reference to the parameter could dangle.
    request([self = Engine::HandleOf(this), successText](const std::optional<BackendError>& error) {
        FormPanel* form = self.Get();
        if (!form)
            return;
        if (error) {
            form->SetStatus(error->errorMessage, ERROR_COLOR);
            if (auto* progress = form->ProgressPanel(); progress && progress->Showing())
                progress->Hide(true, nullptr);
            return;
        }
        // The busy indicator is not taken down here on success; Hide does that when the form
        // closes.
        form->SetStatus(successText, SUCCESS_COLOR);
        form->StartCoroutine(DelayCall(EXIT_DELAY, [self] {
            // The player may have closed the form during the delay, in which case there is nothing
            // left to exit.
            if (FormPanel* f = self.Get(); f && f->Showing())
                f->Exit();
        }));
    });
}

}  // namespace Menu
