#pragma once
// A form whose one step holds a text box, three option buttons in a frame (the middle one
// checked) and a check box after them: the keyboard tests of play and of the Qt host share it.

namespace tramvel::testing {

// A step with a text box, three option buttons in a frame (the middle one checked) and a check
// box after them.
inline constexpr const char* kSizeForm = R"json({
  "format": "tramvel-form", "version": 1,
  "form": { "name": "frmSize", "caption": "Size", "width": 6780, "height": 4905 },
  "controls": [
    { "class": "Tramvel.WizardControl", "name": "WizardControl1",
      "left": 120, "top": 120, "width": 6540, "height": 4485 },
    { "class": "Tramvel.WizardPane", "name": "WizardPane1",
      "left": 2355, "top": 285, "width": 4110, "height": 3420,
      "controls": [
        { "class": "TextBox", "name": "txtName", "left": 120, "top": 120, "properties": { "TabIndex": 0 } },
        { "class": "Frame", "name": "fraSize", "left": 120, "top": 600, "width": 3000, "height": 1400,
          "properties": { "Caption": "Size", "TabIndex": 1 },
          "controls": [
            { "class": "OptionButton", "name": "optSmall", "left": 120, "top": 240, "properties": { "Caption": "&Small", "TabIndex": 0 } },
            { "class": "OptionButton", "name": "optMedium", "left": 120, "top": 600, "properties": { "Caption": "&Medium", "Value": true, "TabIndex": 1 } },
            { "class": "OptionButton", "name": "optLarge", "left": 120, "top": 960, "properties": { "Caption": "&Large", "TabIndex": 2 } } ] },
        { "class": "CheckBox", "name": "chkGift", "left": 120, "top": 2100, "properties": { "Caption": "&Gift", "TabIndex": 2 } } ] }
  ]
}
)json";

}  // namespace tramvel::testing
