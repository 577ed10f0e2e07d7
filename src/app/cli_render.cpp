// `orvanel-cli render` over the program's own settings and thread count.
#include "app/cli_render.h"

#include "core/settings.h"
#include "engine/parallel.h"
#include "output/rendercommand.h"

int RunRenderCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    return RenderCommand(args, out, err, trenderprogram{Settings, SetEngineThreads});
}
