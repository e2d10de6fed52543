-- The setup sample's logic. Every control of the form is a global of its name, and a function
-- named CONTROL_EVENT handles that event; `e` holds the event's arguments by name.

local function blank(text)
  return text:match("^%s*$") ~= nil
end

-- Step 2 keeps the user while the folder is empty, and says why on the pane.
function WizardPane2_Validate(e)
  if blank(txtFolder.Text) then
    lblFolderError.Caption = "Choose a folder to install into."
    wizard.refuse("The folder must not be empty")
  else
    lblFolderError.Caption = ""
  end
end

-- The reason goes as soon as a folder is typed.
function txtFolder_Change()
  if not blank(txtFolder.Text) then lblFolderError.Caption = "" end
end

-- The chosen components, by their captions without access keys.
local function components()
  local chosen = {}
  for _, box in ipairs({chkProgram, chkDocs, chkExamples}) do
    if box.Value == 1 then chosen[#chosen + 1] = (box.Caption:gsub("&", "")) end
  end
  return #chosen > 0 and table.concat(chosen, ", ") or "none"
end

function WizardControl1_AfterPaneChange(e)
  if e.NewPane == 3 then
    -- Step 3 sums up the choices of step 2.
    lblSummary.Caption = "Components: " .. components() ..
                         "\nSetup type: " .. cboSetupType.Text ..
                         "\nFolder: " .. txtFolder.Text
  elseif e.NewPane == 4 then
    -- The last step shows the install's progress; installing is the application's part.
    for percent = 0, 100, 25 do
      prgInstall.Value = percent
      lblProgress.Caption = "Installed: " .. percent .. "%"
    end
  end
end
