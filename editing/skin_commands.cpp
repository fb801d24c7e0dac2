/*
 * Turns the skin dialog's results into editor commands. Each one runs a job or a scene call inside
 * one named undo step and then redraws the viewports. The settings are checked before the undo
 * step is pushed, so settings that are rejected leave no step behind.
 */
#include "editing/skin_commands.h"

#include "editing/rg_editor.h"

bool BindSkin(rgEditor& editor, const rgBindSkinSettings& settings, std::string* error) {
    // The geodesic kind goes through BindSkinGeodesic, which has the cancel handling; both kinds
    // name the step "Bind Skin".
    if (settings.geodesic) return BindSkinGeodesic(editor, settings.geodesicSettings, error);
    rgBindSkinJob job;
    job.scene = &editor.scene();
    job.settings = settings;
    if (!job.Validate(error)) return false;
    editor.PushUndo("Bind Skin");
    job.Run();
    editor.view().RedrawViewports();
    return true;
}

bool BindSkinGeodesic(rgEditor& editor, const rgGeodesicBindSettings& settings, std::string* error,
                      size_t* fallback, const std::function<bool(float)>& progress) {
    rgGeodesicBindJob job;
    job.scene = &editor.scene();
    job.settings = settings;
    job.progress = progress;
    if (!job.Validate(error)) return false;
    // This is read before PushUndo so that, on a cancel, WithdrawUndo can put the modified flag
    // back as it was.
    const bool wasModified = editor.state().modified;
    editor.PushUndo("Bind Skin");
    if (!job.Run()) {  // cancelled: the job wrote nothing
        editor.WithdrawUndo(wasModified);
        // A cancel is not an error, so the caller gets false with an empty message.
        if (error) error->clear();
        return false;
    }
    if (fallback) *fallback = job.fallbackVertices;
    editor.view().RedrawViewports();
    return true;
}

rgBindReport ReportBindSkin(rgEditor& editor, const std::string& extra) {
    const rgBindReport report = ReportBind(editor.scene());
    std::string text = report.Text();
    // With extra "A" and report text "B" the result is "A; B". Either one alone stands without the
    // separator.
    if (!extra.empty()) text = text.empty() ? extra : extra + "; " + text;
    // When both are empty nothing is shown, but the report is still returned.
    if (!text.empty()) {
        editor.context.messages().ShowStatus("Bind Skin: " + text);
        editor.context.messages().ShowNote("Bind Skin: " + text);
    }
    return report;
}

void DetachSkin(rgEditor& editor) {
    editor.PushUndo("Detach Skin");
    DetachSkin(editor.scene());
    editor.view().RedrawViewports();
}
