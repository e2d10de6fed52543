-- The setup sample's logic. Every control of the form is a global of its name, and a function
-- named CONTROL_EVENT handles that event; `e` holds the event's arguments by name. `_(text)`
-- gives a text in the user's language, and `tramvel strings` extracts the texts so marked.

local function blank(text)
  return text:match("^%s*$") ~= nil
end

-- Step 2 keeps the user while the folder is empty, and says why on the pane.
function WizardPane2_Validate(e)
  if blank(txtFolder.Text) then
    lblFolderError.Caption = _("Choose a folder to install into.")
    wizard.refuse(_("The folder must not be empty"))
  else
    lblFolderError.Caption = ""
  end
end

-- The reason goes as soon as a folder is typed.
function txtFolder_Change()
  if not blank(txtFolder.Text) then lblFolderError.Caption = "" end
end

-- The chosen components, by their captions as the user reads them, without access keys.
local function components()
  local chosen = {}
  for _, box in ipairs({chkProgram, chkDocs, chkExamples}) do
    if box.Value == 1 then chosen[#chosen + 1] = box.Caption end
  end
  for i, caption in ipairs(chosen) do chosen[i] = (_(caption):gsub("&", "")) end
  return #chosen > 0 and table.concat(chosen, ", ") or _("none")
end

function WizardControl1_AfterPaneChange(e)
  if e.NewPane == 3 then
    -- Step 3 sums up the choices of step 2.
    lblSummary.Caption = string.format(_("Components: %s\nSetup type: %s\nFolder: %s"),
                                       components(), _(cboSetupType.Text), txtFolder.Text)
  elseif e.NewPane == 4 then
    -- The last step shows the install's progress; installing is the application's part.
    for percent = 0, 100, 25 do
      prgInstall.Value = percent
      lblProgress.Caption = string.format(_("Installed: %d%%"), percent)
    end
  end
end
