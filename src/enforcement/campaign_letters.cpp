// (placeholder until the letters land: only the check a campaign needs before it writes)
#include "enforcement/campaign_letters.h"

#include "documents/rtf_replace.h"
#include "enforcement/act_letter.h"
#include "store/user_message.h"
#include "store/workspace.h"

namespace brendok {

void CheckLetterTemplate(const Workspace& ws, CampaignKind kind) {
    ActRow act;
    act.kind = ActTypeOf(kind);
    const std::filesystem::path path = ActTemplatePath(ws, act);
    if (!std::filesystem::is_regular_file(path))
        throw UserMessage("Modelul " + path.string() + " lipseste sau nu poate fi citit!");
}

} // namespace brendok
