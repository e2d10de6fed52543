// tramvel graph FORM [-o FILE.svg|FILE.png]: the wizard's flow as a picture.

#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "play/flow.h"
#include "play/format.h"
#include "play/headless_form.h"
#include "tramvel/formfile/file_layer.h"

#ifdef TRAMVEL_HAVE_GRAPHVIZ
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include "tramvel/base/shared_library.h"
#endif

namespace tramvel::cli {

namespace {

using play::escape;

// Loads a form in run mode, reads the wizard's flow from it and gives that out as DOT text or as a
// picture. The text is built in either case; it goes to the output stream, into a .dot file, or
// through draw(), which hands it to Graphviz and gets SVG or PNG bytes back. Graphviz is reached
// only through function pointers that graphviz() looks up at the first drawing. A file is written
// last, when its content is complete.
constexpr std::string_view kHelp =
    "usage: tramvel graph FORM [-o FILE.svg|FILE.png|FILE.dot]\n"
    "\n"
    "Draws the flow of FORM's wizard as the frame walks it at run time: a node for each pane\n"
    "(its PaneIndex, name and the start of its caption), an arrow for each Next (solid) and\n"
    "Back (dashed) target of a button that is enabled and visible, finish steps with a double\n"
    "border and an arrow to Finish, the first pane that the frame shows with a thick border\n"
    "and an arrow from the start, panes that no path reaches in gray, and targets that name\n"
    "no pane in red. Without -o it prints the graph as Graphviz DOT text; with -o it lays\n"
    "it out and draws it with Graphviz into FILE, as SVG or PNG by FILE's ending (.dot writes\n"
    "the text). A flow of more than 200 panes is not laid out, which would take Graphviz\n"
    "minutes: its panes are drawn in rows of ten in the form's order, the start and Finish\n"
    "after them, each arrow a straight line without its Next or Back word (Next solid, Back\n"
    "dashed).\n"
    "\n"
    "Exit status 0 when the graph was printed or written, 1 when FORM is not a form or FILE\n"
    "cannot be drawn or written (a build without Graphviz draws no SVG or PNG), 2 on a usage\n"
    "error.\n";

// The most panes that Graphviz lays out as a flow; it takes some seconds at this size.
constexpr size_t kMaxLaidOut = 200;

int usage(std::ostream& err, const std::string& why) {
  return usageError("graph", why, kHelp, err);
}

#ifdef TRAMVEL_HAVE_GRAPHVIZ
// Graphviz's libraries are opened when a graph is first drawn: every other command starts
// without them and what they link.
struct Graphviz {
  // Each pointer takes its type from Graphviz's own header through decltype, which does not call
  // or link the function. A table in use has all eight set.
  decltype(&gvContext) context;
  decltype(&gvFreeContext) freeContext;
  decltype(&gvLayout) layout;
  decltype(&gvFreeLayout) freeLayout;
  decltype(&gvRenderData) renderData;
  decltype(&gvFreeRenderData) freeRenderData;
  decltype(&agmemread) memread;
  decltype(&agclose) close;
};

// Returns the same table on every call, or null with the reason in why. The statics are set up
// once, so a failed lookup is remembered and not tried again. The libraries and missing must stand
// before api, whose initializer uses them.
const Graphviz* graphviz(std::string& why) {
  static base::SharedLibrary gvc({TRAMVEL_GVC_LIBRARY, TRAMVEL_GVC_LINK_LIBRARY});
  static base::SharedLibrary cgraph({TRAMVEL_CGRAPH_LIBRARY, TRAMVEL_CGRAPH_LINK_LIBRARY});
  static std::string missing;
  static const std::optional<Graphviz> api = []() -> std::optional<Graphviz> {
    Graphviz g{};
    // The chain stops at the first function that is not found, so gvc.error() is read right after
    // the lookup that failed.
    bool all = (g.context = TRAMVEL_LIBRARY_FUNCTION(gvc, gvContext)) &&
               (g.freeContext = TRAMVEL_LIBRARY_FUNCTION(gvc, gvFreeContext)) &&
               (g.layout = TRAMVEL_LIBRARY_FUNCTION(gvc, gvLayout)) &&
               (g.freeLayout = TRAMVEL_LIBRARY_FUNCTION(gvc, gvFreeLayout)) &&
               (g.renderData = TRAMVEL_LIBRARY_FUNCTION(gvc, gvRenderData)) &&
               (g.freeRenderData = TRAMVEL_LIBRARY_FUNCTION(gvc, gvFreeRenderData));
    if (!all) {
      missing = gvc.error();
      return std::nullopt;
    }
    if (!(g.memread = TRAMVEL_LIBRARY_FUNCTION(cgraph, agmemread)) ||
        !(g.close = TRAMVEL_LIBRARY_FUNCTION(cgraph, agclose))) {
      missing = cgraph.error();
      return std::nullopt;
    }
    return g;
  }();
  if (!api) why = "Graphviz cannot start: " + missing;
  return api ? &*api : nullptr;
}

// Graphviz's own messages go to stderr as it writes them; this says what failed.
std::optional<std::string> draw(const std::string& dot, const char* format, bool placed,
                                std::string& why) {
  const Graphviz* gv = graphviz(why);
  if (!gv) return std::nullopt;
  GVC_t* gvc = gv->context();
  if (!gvc) {
    why = "Graphviz cannot start";
    return std::nullopt;
  }
  // Stays empty on every failure, and each of those paths sets why. What was acquired is released
  // in reverse: picture data, layout, graph, context.
  std::optional<std::string> out;
  if (Agraph_t* g = gv->memread(dot.c_str())) {
    // "nop" takes the places given in the text: no layout at all.
    if (gv->layout(gvc, g, placed ? "nop" : "dot") != 0) {
      why = "Graphviz cannot lay the graph out";
    } else {
      char* data = nullptr;
      unsigned int length = 0;
      // The string is built with the length given, since PNG data contains zero bytes that would
      // cut a plain C string short.
      if (gv->renderData(gvc, g, format, &data, &length) == 0 && data)
        out = std::string(data, length);
      else
        why = std::string("Graphviz cannot draw ") + format;
      if (data) gv->freeRenderData(data);
      // Reached only when the layout succeeded, and needed before the graph itself is closed.
      gv->freeLayout(gvc, g);
    }
    gv->close(g);
  } else {
    why = "Graphviz cannot read the graph";
  }
  gv->freeContext(gvc);
  return out;
}
#endif

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string path, output;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "-o" || a == "--output") {
      // The increment moves on to the option's value, so the loop does not see it again as an
      // argument. A missing value, an empty one and a second -o all end here.
      if (++i == args.size() || args[i].empty() || !output.empty())
        return usage(err, "-o needs one output file");
      output = std::string(args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      // A single "-" is too short for this test and is taken as a file name.
      return usage(err, unknownOption(a));
    } else if (path.empty()) {
      path = std::string(a);
    } else {
      return usage(err, extraArgument(a));
    }
  }
  if (path.empty()) return usage(err, "no form file given");
  std::string format;
  if (!output.empty()) {
    size_t dot = output.rfind('.');
    // The ending decides the format, in any case of letters: "flow.SVG" gives "svg". A name
    // without a dot gives an empty format, which the test below refuses before the form is loaded.
    format = dot == std::string::npos ? "" : output.substr(dot + 1);
    for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (format != "svg" && format != "png" && format != "dot")
      return usage(err, "-o names a .svg, .png or .dot file, not '" + escape(output) + "'");
  }

  play::LoadedForm loaded;
  try {
    // Run mode, unlike the design and edit commands, because the flow is wanted as the frame walks
    // it at run time.
    loaded = play::loadHeadless(path, /*userMode=*/true);
  } catch (const formfile::FormError& e) {
    err << "tramvel graph: " << escape(e.what()) << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    err << "tramvel graph: " << escape(path) << ": cannot load: " << play::formatError(e) << "\n";
    return kRefused;
  }
  flow::Flow flow = flow::readFlow(*loaded.form);
  std::string dot = flow.panes.empty() && flow.frames.empty()
                        ? "digraph " + play::quote(loaded.form->Name()) + " {\n}\n"
                        : flow::toDot(flow, loaded.form->Name());
  if (output.empty()) {
    out << dot;
    return kOk;
  }
  std::string bytes = dot;
  if (format != "dot") {
#ifdef TRAMVEL_HAVE_GRAPHVIZ
    std::string why;
    // Graphviz's layout grows faster than the square of the panes: a larger flow is drawn
    // with its panes in rows, in the form's order.
    bool placed = flow.panes.size() > kMaxLaidOut;
    // With 200 panes placed is false and Graphviz's "dot" engine lays out the text made above.
    // With 201 the text is made again with positions in it, and draw() must get the same flag so
    // that it picks "nop", which keeps them.
    auto drawn = draw(placed ? flow::toDot(flow, loaded.form->Name(), true) : dot, format.c_str(),
                      placed, why);
    if (!drawn) {
      err << "tramvel graph: " << escape(output) << ": " << why << "\n";
      return kRefused;
    }
    // From here on a picture is written just as DOT text is.
    bytes = std::move(*drawn);
#else
    err << "tramvel graph: this build has no Graphviz libraries and draws no " << format
        << "; without -o it prints DOT text for Graphviz's dot command\n";
    return kRefused;
#endif
  }
  try {
    // Writing comes after all drawing, so a flow that cannot be drawn leaves an existing output
    // file untouched.
    formfile::saveAtomically(formfile::systemFiles(), output, bytes);
  } catch (const formfile::FileError& e) {
    err << "tramvel graph: cannot write " << escape(output) << ": " << escape(e.what()) << "\n";
    return kRefused;
  }
  return kOk;
}

const Registration reg{{"graph", "Draw the flow of a form's wizard (DOT, SVG or PNG)", &run}};

}  // namespace
}  // namespace tramvel::cli
