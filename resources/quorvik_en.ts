<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>quorvik</name>
    <!-- Content panes -->
    <message id="needCleaning"><source>needCleaning</source><translation>Needs cleaning</translation></message>
    <message id="numberOfEmails" numerus="yes"><source>numberOfEmails</source><translation><numerusform>%Ln address</numerusform><numerusform>%Ln addresses</numerusform></translation></message>
    <message id="extractingEmails"><source>extractingEmails</source><translation>Extracting e-mail addresses…</translation></message>
    <message id="extractingAddresses"><source>extractingAddresses</source><translation>Gathering the senders of the flagged messages…</translation></message>
    <message id="extractingInfo"><source>extractingInfo</source><translation>Gathering the text of the flagged messages…</translation></message>
    <message id="badEmailsMessage"><source>badEmailsMessage</source><translation>Some candidates are not valid e-mail addresses.</translation></message>
    <message id="saveList"><source>saveList</source><translation>Save List…</translation></message>
    <message id="listOfBadEmails" numerus="yes"><source>listOfBadEmails</source><translation><numerusform>%1…and %Ln more.</numerusform><numerusform>%1…and %Ln more.</numerusform></translation></message>
    <message id="badEmails"><source>badEmails</source><translation>Bad Addresses</translation></message>
    <message id="checkingDomains"><source>checkingDomains</source><translation>Checking the domains for mail…</translation></message>
    <message id="checkDomainsFailed"><source>checkDomainsFailed</source><translation>The domains could not be checked.</translation></message>
    <message id="domainReport.title"><source>domainReport.title</source><translation>Check Domains</translation></message>
    <message id="domainReport.removed" numerus="yes"><source>domainReport.removed</source><translation><numerusform>%Ln address was taken out of the list: its domain takes no mail.</numerusform><numerusform>%Ln addresses were taken out of the list: their domains take no mail.</numerusform></translation></message>
    <message id="domainReport.nothingRemoved"><source>domainReport.nothingRemoved</source><translation>No address was taken out of the list: every domain checked takes mail.</translation></message>
    <message id="domainReport.domainColumn"><source>domainReport.domainColumn</source><translation>Domain and address</translation></message>
    <message id="domainReport.reasonColumn"><source>domainReport.reasonColumn</source><translation>Reason</translation></message>
    <message id="domainReport.noSuchDomain"><source>domainReport.noSuchDomain</source><translation>no such domain</translation></message>
    <message id="domainReport.acceptsNoMail"><source>domainReport.acceptsNoMail</source><translation>accepts no mail</translation></message>
    <message id="domainReport.noMailServer"><source>domainReport.noMailServer</source><translation>no mail server</translation></message>
    <message id="domainReport.notChecked" numerus="yes"><source>domainReport.notChecked</source><translation><numerusform>%Ln domain could not be checked (no answer, or a failure of the DNS server): its addresses were kept.</numerusform><numerusform>%Ln domains could not be checked (no answer, or a failure of the DNS server): their addresses were kept.</numerusform></translation></message>
    <message id="domainReport.stopped" numerus="yes"><source>domainReport.stopped</source><translation><numerusform>The check was stopped: %Ln domain was not checked, and its addresses were kept.</numerusform><numerusform>The check was stopped: %Ln domains were not checked, and their addresses were kept.</numerusform></translation></message>
    <message id="saveFailedMessage"><source>saveFailedMessage</source><translation>The file “%1” could not be saved.</translation></message>
    <message id="replaceFileMessage"><source>replaceFileMessage</source><translation>“%1” already exists. Do you want to replace it?</translation></message>
    <message id="replaceFileInformative"><source>replaceFileInformative</source><translation>Replacing it will overwrite its contents.</translation></message>
    <message id="replace"><source>replace</source><translation>Replace</translation></message>
    <message id="cancel"><source>cancel</source><translation>Cancel</translation></message>
    <!-- Filter -->
    <message id="cleanWarning"><source>cleanWarning</source><translation>Clean the lists first</translation></message>
    <message id="cleanMessage"><source>cleanMessage</source><translation>A list has changed since its addresses were last extracted. Choose Clean under it, then filter again.</translation></message>
    <!-- File panels -->
    <message id="fileType.documents"><source>fileType.documents</source><translation>Documents</translation></message>
    <message id="fileType.workSets"><source>fileType.workSets</source><translation>Work sets</translation></message>
    <message id="fileType.text"><source>fileType.text</source><translation>Text files</translation></message>
    <message id="fileType.all"><source>fileType.all</source><translation>All files</translation></message>
    <!-- Help book, support page and the start-up reminder -->
    <message id="menu.helpBook"><source>menu.helpBook</source><translation>Quorvik &amp;Help</translation></message>
    <message id="menu.support"><source>menu.support</source><translation>&amp;Support Page</translation></message>
    <message id="help.back"><source>help.back</source><translation>Back</translation></message>
    <message id="help.forward"><source>help.forward</source><translation>Forward</translation></message>
    <message id="help.home"><source>help.home</source><translation>Contents</translation></message>
    <message id="help.search"><source>help.search</source><translation>Search the help</translation></message>
    <message id="help.noResults"><source>help.noResults</source><translation>No page holds all these words.</translation></message>
    <message id="workspace.cannotOpen"><source>workspace.cannotOpen</source><translation>The web page could not be opened in a browser.</translation></message>
    <message id="workspace.cannotOpen.reason"><source>workspace.cannotOpen.reason</source><translation>To open it yourself, copy its address into a web browser:

%1

%2</translation></message>
    <message id="workspace.xdgOpenMissing"><source>workspace.xdgOpenMissing</source><translation>xdg-open, which hands web pages to the desktop's browser, is not installed (Debian package xdg-utils).</translation></message>
    <message id="workspace.xdgOpenFailed"><source>workspace.xdgOpenFailed</source><translation>No web browser could be started for it: xdg-open ended with status %1.</translation></message>
    <message id="remember.title"><source>remember.title</source><translation>Reminder</translation></message>
    <message id="remember.headline"><source>remember.headline</source><translation>Quorvik prepares your mailing; you send it.</translation></message>
    <message id="remember.drafts"><source>remember.drafts</source><translation>Each message Quorvik creates is saved as a draft in the Drafts mailbox of the sender’s account. Nothing is sent until you send it from your mail program: check the addresses, the subject and the text there first.</translation></message>
    <message id="remember.consent"><source>remember.consent</source><translation>Send mass mailings only to people who have agreed to receive them. Unsolicited mass mail is unlawful in many countries and breaks the rules of most mail providers.</translation></message>
    <message id="remember.dontShowAgain"><source>remember.dontShowAgain</source><translation>&amp;Do not show this reminder again</translation></message>
    <message id="remember.help"><source>remember.help</source><translation>Help</translation></message>
    <message id="remember.help.tip"><source>remember.help.tip</source><translation>Open the Quorvik manual</translation></message>
    <message id="remember.close"><source>remember.close</source><translation>Close</translation></message>
    <!-- Text import -->
    <message id="selectAFile"><source>selectAFile</source><translation>Choose a document to import</translation></message>
    <message id="importFailedMessage"><source>importFailedMessage</source><translation>“%1” could not be imported.</translation></message>
    <message id="menu.importText"><source>menu.importText</source><translation>&amp;Import Text…</translation></message>
    <!-- Work-set files -->
    <message id="menu.openSet"><source>menu.openSet</source><translation>&amp;Open Work Set…</translation></message>
    <message id="menu.recentWorkSets"><source>menu.recentWorkSets</source><translation>Open &amp;Recent</translation></message>
    <message id="menu.clearRecent"><source>menu.clearRecent</source><translation>Clear Menu</translation></message>
    <message id="menu.saveSet"><source>menu.saveSet</source><translation>&amp;Save Work Set</translation></message>
    <message id="menu.saveSetAs"><source>menu.saveSetAs</source><translation>Save Work Set &amp;As…</translation></message>
    <message id="untitledWorkSet"><source>untitledWorkSet</source><translation>Untitled</translation></message>
    <message id="saveChangesMessage"><source>saveChangesMessage</source><translation>Save the changes to the work set “%1”?</translation></message>
    <message id="saveChangesInformative"><source>saveChangesInformative</source><translation>They are lost if you don't save them.</translation></message>
    <message id="save"><source>save</source><translation>Save</translation></message>
    <message id="dontSave"><source>dontSave</source><translation>Don't Save</translation></message>
    <message id="workSetWaits"><source>workSetWaits</source><translation>%1 opens when the current job has ended.</translation></message>
    <message id="menu.clearAll"><source>menu.clearAll</source><translation>C&amp;lear All</translation></message>
    <message id="workSetFileName"><source>workSetFileName</source><translation>Work set</translation></message>
    <message id="selectAWorkSet"><source>selectAWorkSet</source><translation>Choose a work set</translation></message>
    <message id="openSetFailedMessage"><source>openSetFailedMessage</source><translation>“%1” could not be opened.</translation></message>
    <message id="notAWorkSetInformative"><source>notAWorkSetInformative</source><translation>It is not a Quorvik work set, or it is damaged.</translation></message>
    <!-- About window and the new-version announcement -->
    <message id="about"><source>about</source><translation>&amp;About Quorvik</translation></message>
    <message id="aboutNewVersion"><source>aboutNewVersion</source><translation>&amp;About Quorvik — New Version Available</translation></message>
    <message id="menu.help"><source>menu.help</source><translation>&amp;Help</translation></message>
    <message id="newFeatures"><source>newFeatures</source><translation>New features</translation></message>
    <message id="bugFixes"><source>bugFixes</source><translation>Corrections</translation></message>
    <message id="newVersionTitle"><source>newVersionTitle</source><translation>Quorvik %1 is available.</translation></message>
    <message id="version"><source>version</source><translation>Version </translation></message>
    <message id="about.title"><source>about.title</source><translation>&amp;About Quorvik</translation></message>
    <message id="about.description"><source>about.description</source><translation>Quorvik harvests e-mail addresses from text, cleans them into a list without repeats and prepares mass mailings as drafts.</translation></message>
    <message id="about.webSite"><source>about.webSite</source><translation>Visit the Web Site</translation></message>
    <message id="updateQuestion"><source>updateQuestion</source><translation>Should Quorvik look for new versions?</translation></message>
    <message id="updateQuestionInformative"><source>updateQuestionInformative</source><translation>Quorvik can fetch a small file from %1 when it starts, at most once every two days, to tell you when a new version is out. Nothing about you or your lists is sent. You can change this later in the About window.</translation></message>
    <message id="updateQuestionNo"><source>updateQuestionNo</source><translation>Don’t Look</translation></message>
    <message id="updateQuestionYes"><source>updateQuestionYes</source><translation>Look for New Versions</translation></message>
    <message id="about.checkForUpdates"><source>about.checkForUpdates</source><translation>&amp;Look for a new version when Quorvik starts</translation></message>
    <message id="about.skipVersion"><source>about.skipVersion</source><translation>&amp;Skip this version</translation></message>
    <message id="about.download"><source>about.download</source><translation>Download…</translation></message>
    <message id="about.ok"><source>about.ok</source><translation>OK</translation></message>
    <!-- Progress sheet -->
    <message id="completedPercent"><source>completedPercent</source><translation>%1%2 done</translation></message>
    <message id="completedNos"><source>completedNos</source><translation>%1 of %2</translation></message>
    <!-- Main window -->
    <message id="window.title"><source>window.title</source><translation>Quorvik</translation></message>
    <message id="pane.getEmails"><source>pane.getEmails</source><translation>Get Emails</translation></message>
    <message id="pane.getEmails.tip"><source>pane.getEmails.tip</source><translation>Gather the senders of the messages flagged in your mail</translation></message>
    <message id="pane.getBody"><source>pane.getBody</source><translation>Get Body</translation></message>
    <message id="pane.getBody.tip"><source>pane.getBody.tip</source><translation>Gather the text of the messages flagged in your mail</translation></message>
    <message id="pane.clear"><source>pane.clear</source><translation>Clear</translation></message>
    <message id="pane.clean"><source>pane.clean</source><translation>Clean</translation></message>
    <message id="pane.clean.tip"><source>pane.clean.tip</source><translation>Replace the text by the e-mail addresses found in it</translation></message>
    <message id="pane.main.placeholder"><source>pane.main.placeholder</source><translation>Type, paste or drop text holding e-mail addresses here, then Clean.</translation></message>
    <message id="pane.filter.placeholder"><source>pane.filter.placeholder</source><translation>Addresses to remove from the list above, or to keep.</translation></message>
    <message id="main.batchSize"><source>main.batchSize</source><translation>Addresses per message:</translation></message>
    <message id="main.putIn"><source>main.putIn</source><translation>Put them in:</translation></message>
    <message id="main.to"><source>main.to</source><translation>To</translation></message>
    <message id="main.cc"><source>main.cc</source><translation>Cc</translation></message>
    <message id="main.bcc"><source>main.bcc</source><translation>Bcc</translation></message>
    <message id="main.toField"><source>main.toField</source><translation>To:</translation></message>
    <message id="main.toField.placeholder"><source>main.toField.placeholder</source><translation>Address for the To field</translation></message>
    <message id="main.from"><source>main.from</source><translation>From:</translation></message>
    <message id="main.filterOpen"><source>main.filterOpen</source><translation>Filter</translation></message>
    <message id="main.filterOpen.tip"><source>main.filterOpen.tip</source><translation>Show or hide the filter list</translation></message>
    <message id="main.filterTitle"><source>main.filterTitle</source><translation>Filter list</translation></message>
    <message id="main.filterRemove"><source>main.filterRemove</source><translation>Remove</translation></message>
    <message id="main.filterKeep"><source>main.filterKeep</source><translation>Keep</translation></message>
    <message id="main.filterHelp.tip"><source>main.filterHelp.tip</source><translation>Help on filtering</translation></message>
    <message id="menu.file"><source>menu.file</source><translation>&amp;File</translation></message>
    <message id="menu.edit"><source>menu.edit</source><translation>&amp;Edit</translation></message>
    <message id="menu.mailing"><source>menu.mailing</source><translation>&amp;Mailing</translation></message>
    <message id="menu.addresses"><source>menu.addresses</source><translation>&amp;Addresses</translation></message>
    <message id="menu.quit"><source>menu.quit</source><translation>&amp;Quit</translation></message>
    <message id="menu.undo"><source>menu.undo</source><translation>&amp;Undo</translation></message>
    <message id="menu.redo"><source>menu.redo</source><translation>&amp;Redo</translation></message>
    <message id="menu.cut"><source>menu.cut</source><translation>Cu&amp;t</translation></message>
    <message id="menu.copy"><source>menu.copy</source><translation>&amp;Copy</translation></message>
    <message id="menu.paste"><source>menu.paste</source><translation>&amp;Paste</translation></message>
    <message id="menu.selectAll"><source>menu.selectAll</source><translation>Select &amp;All</translation></message>
    <message id="menu.cleanMain"><source>menu.cleanMain</source><translation>&amp;Clean List</translation></message>
    <message id="menu.clearMain"><source>menu.clearMain</source><translation>C&amp;lear List</translation></message>
    <message id="menu.cleanFilter"><source>menu.cleanFilter</source><translation>Clean &amp;Filter List</translation></message>
    <message id="menu.clearFilter"><source>menu.clearFilter</source><translation>Clea&amp;r Filter List</translation></message>
    <message id="menu.checkDomains"><source>menu.checkDomains</source><translation>Check &amp;Domains</translation></message>
    <message id="menu.getEmailsMain"><source>menu.getEmailsMain</source><translation>Get &amp;Emails</translation></message>
    <message id="menu.getBodyMain"><source>menu.getBodyMain</source><translation>Get &amp;Body</translation></message>
    <message id="menu.getEmailsFilter"><source>menu.getEmailsFilter</source><translation>Get E&amp;mails into Filter List</translation></message>
    <message id="menu.getBodyFilter"><source>menu.getBodyFilter</source><translation>Get B&amp;ody into Filter List</translation></message>
    <message id="progress.stop"><source>progress.stop</source><translation>Stop</translation></message>
    <!-- Message sheet -->
    <message id="enterSubject"><source>enterSubject</source><translation>Subject of the messages</translation></message>
    <message id="message.title"><source>message.title</source><translation>Subject and Message</translation></message>
    <message id="message.plainTextNote"><source>message.plainTextNote</source><translation>The message is sent as plain text.</translation></message>
    <message id="message.revert"><source>message.revert</source><translation>Revert</translation></message>
    <message id="message.revert.tip"><source>message.revert.tip</source><translation>Go back to the subject and message as they were when this sheet opened</translation></message>
    <message id="message.ok"><source>message.ok</source><translation>OK</translation></message>
    <message id="main.message"><source>main.message</source><translation>Messa&amp;ge…</translation></message>
    <message id="main.message.tip"><source>main.message.tip</source><translation>Write the subject and the text of the messages</translation></message>
    <message id="main.createMessages"><source>main.createMessages</source><translation>&amp;Create Messages</translation></message>
    <message id="main.createMessages.tip"><source>main.createMessages.tip</source><translation>Make one draft per batch of addresses in the sender's Drafts mailbox</translation></message>
    <!-- Report, print and export -->
    <message id="menu.pageSetup"><source>menu.pageSetup</source><translation>Page Set&amp;up…</translation></message>
    <message id="menu.print"><source>menu.print</source><translation>&amp;Print…</translation></message>
    <message id="menu.export"><source>menu.export</source><translation>&amp;Export…</translation></message>
    <message id="printInformation"><source>printInformation</source><translation>Quorvik work set</translation></message>
    <message id="exportInfo"><source>exportInfo</source><translation>Quorvik work set, exported %1</translation></message>
    <message id="reportTitleWithInfo"><source>reportTitleWithInfo</source><translation>%1: %2</translation></message>
    <message id="senderWithFullName"><source>senderWithFullName</source><translation>%1 &lt;%2&gt;</translation></message>
    <message id="senderOfAccount"><source>senderOfAccount</source><translation>%1 – %2</translation></message>
    <message id="mainContent"><source>mainContent</source><translation>Addresses</translation></message>
    <message id="filterContent"><source>filterContent</source><translation>Filter list</translation></message>
    <message id="emailText"><source>emailText</source><translation>Subject and message</translation></message>
    <message id="exportFileName"><source>exportFileName</source><translation>Work set report</translation></message>
    <message id="printFailedMessage"><source>printFailedMessage</source><translation>The report could not be printed.</translation></message>
    <message id="printFailedInformative"><source>printFailedInformative</source><translation>“%1” could not be opened for printing.</translation></message>
    <message id="pageSetup.title"><source>pageSetup.title</source><translation>Page Setup</translation></message>
    <message id="pageSetup.paperSize"><source>pageSetup.paperSize</source><translation>Paper size:</translation></message>
    <message id="pageSetup.orientation"><source>pageSetup.orientation</source><translation>Orientation:</translation></message>
    <message id="pageSetup.portrait"><source>pageSetup.portrait</source><translation>Portrait</translation></message>
    <message id="pageSetup.landscape"><source>pageSetup.landscape</source><translation>Landscape</translation></message>
    <!-- Sender accounts and the check that the mail accounts open -->
    <message id="mailNotRunning"><source>mailNotRunning</source><translation>Your mail accounts cannot be opened.</translation></message>
    <message id="mailRunningComment"><source>mailRunningComment</source><translation>%1

Quorvik reads the flagged messages of your mail accounts and saves the new messages in them as drafts. Open Accounts to mend the mailbox folder or the server of each account (the settings are kept in %2).</translation></message>
    <message id="openMail"><source>openMail</source><translation>Open Accounts</translation></message>
    <message id="later"><source>later</source><translation>Later</translation></message>
    <message id="alertCreatingEmails"><source>alertCreatingEmails</source><translation>Quorvik could not work with your mail accounts.</translation></message>
    <message id="alertCreatingEmailsSolution"><source>alertCreatingEmailsSolution</source><translation>%1

Check the account in Edit ▸ Preferences… (the settings are kept in %2), then try again.</translation></message>
    <!-- Batch creation -->
    <message id="selectFromEmail"><source>selectFromEmail</source><translation>Choose the sender of the messages.</translation></message>
    <message id="senderGone"><source>senderGone</source><translation>%1 is no longer an address of an enabled account: choose a sender in From.</translation></message>
    <message id="selectFromEmailDetail"><source>selectFromEmailDetail</source><translation>The sender is no longer an address of your mail accounts. The From menu now lists their addresses: choose one, then try again.</translation></message>
    <message id="mainContentNeedsCleaning"><source>mainContentNeedsCleaning</source><translation>The address list needs cleaning.</translation></message>
    <message id="cleanMainContent"><source>cleanMainContent</source><translation>The text of the list has changed since its addresses were extracted. Clean it, check the list, then try again.</translation></message>
    <message id="clean"><source>clean</source><translation>Clean</translation></message>
    <message id="confirmDrafts" numerus="yes"><source>confirmDrafts</source><translation><numerusform>Create %n draft for %1 recipients in %2 ▸ Drafts?</numerusform><numerusform>Create %n drafts for %1 recipients in %2 ▸ Drafts?</numerusform></translation></message>
    <message id="confirmDraftsInformative"><source>confirmDraftsInformative</source><translation>Nothing is sent: the drafts wait in the Drafts mailbox for you to check and send.</translation></message>
    <message id="confirmNoToAddress"><source>confirmNoToAddress</source><translation>The To field is empty, so the drafts have no To address: some servers refuse such a message, and its recipients see it addressed to “undisclosed recipients”.</translation></message>
    <message id="createDrafts"><source>createDrafts</source><translation>Create Drafts</translation></message>
    <message id="draftsCreated" numerus="yes"><source>draftsCreated</source><translation><numerusform>%n draft in %1 ▸ Drafts</numerusform><numerusform>%n drafts in %1 ▸ Drafts</numerusform></translation></message>
    <message id="draftsPartlyCreated" numerus="yes"><source>draftsPartlyCreated</source><translation><numerusform>%1 of %n draft was saved in %2 ▸ Drafts.</numerusform><numerusform>%1 of %n drafts were saved in %2 ▸ Drafts.</numerusform></translation></message>
    <message id="draftsNotCreatedDetail" numerus="yes"><source>draftsNotCreatedDetail</source><translation><numerusform>Batch %1 has no draft: make it again once the cause is mended.

%2</numerusform><numerusform>Batches %1 have no draft: make them again once the cause is mended.

%2</numerusform></translation></message>
    <message id="creatingMessages"><source>creatingMessages</source><translation>Making the drafts…</translation></message>
    <message id="creationStopped" numerus="yes"><source>creationStopped</source><translation><numerusform>Stopped after %n draft of %1.</numerusform><numerusform>Stopped after %n drafts of %1.</numerusform></translation></message>
    <message id="creationStoppedWhere"><source>creationStoppedWhere</source><translation>The drafts made are kept. The next batch, which got no draft, begins with %1.</translation></message>
    <!-- Send Drafts -->
    <message id="main.sendDrafts"><source>main.sendDrafts</source><translation>&amp;Send Drafts…</translation></message>
    <message id="sendDrafts.windowTitle"><source>sendDrafts.windowTitle</source><translation>Send Drafts</translation></message>
    <message id="sendDrafts.title"><source>sendDrafts.title</source><translation>Send the drafts of the last Create Messages</translation></message>
    <message id="sendDrafts.account"><source>sendDrafts.account</source><translation>Account: %1 — sent through %2</translation></message>
    <message id="sendDrafts.subject"><source>sendDrafts.subject</source><translation>Subject</translation></message>
    <message id="sendDrafts.recipients"><source>sendDrafts.recipients</source><translation>Recipients</translation></message>
    <message id="sendDrafts.state"><source>sendDrafts.state</source><translation>State</translation></message>
    <message id="sendDrafts.rate"><source>sendDrafts.rate</source><translation>&amp;Rate:</translation></message>
    <message id="sendDrafts.rateUnit"><source>sendDrafts.rateUnit</source><translation>messages a minute</translation></message>
    <message id="sendDrafts.cancel"><source>sendDrafts.cancel</source><translation>&amp;Cancel</translation></message>
    <message id="sendDrafts.send"><source>sendDrafts.send</source><translation>&amp;Send…</translation></message>
    <message id="sendDrafts.present"><source>sendDrafts.present</source><translation>In Drafts</translation></message>
    <message id="sendDrafts.edited"><source>sendDrafts.edited</source><translation>Edited in Drafts</translation></message>
    <message id="sendDrafts.deleted"><source>sendDrafts.deleted</source><translation>No longer in Drafts</translation></message>
    <message id="sendDrafts.sent"><source>sendDrafts.sent</source><translation>Sent</translation></message>
    <message id="sendDrafts.uncertain"><source>sendDrafts.uncertain</source><translation>May have been sent: not sent again</translation></message>
    <message id="sendDrafts.cannotGo"><source>sendDrafts.cannotGo</source><translation>Cannot be sent</translation></message>
    <message id="noDraftsToSend"><source>noDraftsToSend</source><translation>There are no drafts to send.</translation></message>
    <message id="noDraftsToSendDetail"><source>noDraftsToSendDetail</source><translation>Send Drafts sends the drafts that Create Messages made for this work set. Make them with Create Messages, or open the work set they were made in.</translation></message>
    <message id="lookingUpDrafts"><source>lookingUpDrafts</source><translation>Looking up the drafts…</translation></message>
    <message id="confirmSendDraftsDetail"><source>confirmSendDraftsDetail</source><translation>They go through %1, %2 messages a minute. A message sent cannot be called back.</translation></message>
    <message id="sendDraftsNow"><source>sendDraftsNow</source><translation>Send</translation></message>
    <message id="sendingDrafts"><source>sendingDrafts</source><translation>Sending the drafts…</translation></message>
    <message id="sendingRetry"><source>sendingRetry</source><translation>Retry</translation></message>
    <message id="sendingSkip"><source>sendingSkip</source><translation>Skip</translation></message>
    <message id="sendingStop"><source>sendingStop</source><translation>Stop</translation></message>
    <message id="sendingStoppedDetail"><source>sendingStoppedDetail</source><translation>The drafts not yet sent stay in Drafts. Send Drafts sends them later, and never one twice.</translation></message>
    <message id="sendDrafts.summary" numerus="yes"><source>sendDrafts.summary</source><translation><numerusform>%n of the %1 drafts will be sent, to %2 recipients.</numerusform><numerusform>%n of the %1 drafts will be sent, to %2 recipients.</numerusform></translation></message>
    <message id="confirmSendDrafts" numerus="yes"><source>confirmSendDrafts</source><translation><numerusform>Send %n message to %1 recipients from the account “%2”?</numerusform><numerusform>Send %n messages to %1 recipients from the account “%2”?</numerusform></translation></message>
    <message id="draftsSent" numerus="yes"><source>draftsSent</source><translation><numerusform>%n message sent</numerusform><numerusform>%n messages sent</numerusform></translation></message>
    <message id="sendingFailed" numerus="yes"><source>sendingFailed</source><translation><numerusform>Sending stopped after %n message.</numerusform><numerusform>Sending stopped after %n messages.</numerusform></translation></message>
    <message id="sendingStopped" numerus="yes"><source>sendingStopped</source><translation><numerusform>Stopped after %n message of %1.</numerusform><numerusform>Stopped after %n messages of %1.</numerusform></translation></message>
    <!-- Crash reporter -->
    <message id="crashReporterTitle"><source>crashReporterTitle</source><translation>Crash Reporter : %1</translation></message>
    <message id="crashMailHeaders"><source>crashMailHeaders</source><translation>To: %1
From: %2
Subject: %3</translation></message>
    <message id="crashReportNotSent"><source>crashReportNotSent</source><translation>The crash report could not be sent.</translation></message>
    <message id="crash.explanation"><source>crash.explanation</source><translation>Quorvik has met an unexpected problem. You can send the report below to its developers; nothing is sent unless you choose Send.</translation></message>
    <message id="crash.comment"><source>crash.comment</source><translation>What were you doing when the problem occurred?</translation></message>
    <message id="crash.canBeContacted"><source>crash.canBeContacted</source><translation>You may contact me about this report</translation></message>
    <message id="crash.sender"><source>crash.sender</source><translation>From:</translation></message>
    <message id="crash.preview"><source>crash.preview</source><translation>This is exactly what Send will send:</translation></message>
    <message id="crash.cancel"><source>crash.cancel</source><translation>Don't Send</translation></message>
    <message id="crash.send"><source>crash.send</source><translation>Send</translation></message>
    <message id="reopenCrashWorkSet"><source>reopenCrashWorkSet</source><translation>Reopen the work you had open when Quorvik last stopped?</translation></message>
    <message id="reopenCrashWorkSetComment"><source>reopenCrashWorkSetComment</source><translation>Quorvik saved it before it closed after a problem.</translation></message>
    <message id="reopen"><source>reopen</source><translation>Reopen</translation></message>
    <message id="discard"><source>discard</source><translation>Discard</translation></message>
    <!-- Accounts window -->
    <message id="accounts.title"><source>accounts.title</source><translation>Accounts</translation></message>
    <message id="accounts.listTip"><source>accounts.listTip</source><translation>Only accounts with a tick are used</translation></message>
    <message id="accounts.add"><source>accounts.add</source><translation>&amp;Add</translation></message>
    <message id="accounts.remove"><source>accounts.remove</source><translation>Remo&amp;ve</translation></message>
    <message id="accounts.account"><source>accounts.account</source><translation>Account</translation></message>
    <message id="accounts.name"><source>accounts.name</source><translation>Account &amp;name:</translation></message>
    <message id="accounts.fullName"><source>accounts.fullName</source><translation>&amp;Full name:</translation></message>
    <message id="accounts.fullNameTip"><source>accounts.fullNameTip</source><translation>Your name as the From line of the account’s messages shows it</translation></message>
    <message id="accounts.type"><source>accounts.type</source><translation>Messages &amp;kept in:</translation></message>
    <message id="accounts.addresses"><source>accounts.addresses</source><translation>Add&amp;resses:</translation></message>
    <message id="accounts.aliases"><source>accounts.aliases</source><translation>A&amp;liases:</translation></message>
    <message id="accounts.incoming"><source>accounts.incoming</source><translation>Receiving and drafts</translation></message>
    <message id="accounts.path"><source>accounts.path</source><translation>Maildir f&amp;older:</translation></message>
    <message id="accounts.hostname"><source>accounts.hostname</source><translation>&amp;IMAP server:</translation></message>
    <message id="accounts.port"><source>accounts.port</source><translation>&amp;Port:</translation></message>
    <message id="accounts.username"><source>accounts.username</source><translation>&amp;User name:</translation></message>
    <message id="accounts.ssl"><source>accounts.ssl</source><translation>Us&amp;e TLS (SSL)</translation></message>
    <message id="accounts.password"><source>accounts.password</source><translation>Pass&amp;word:</translation></message>
    <message id="accounts.passwordCommand"><source>accounts.passwordCommand</source><translation>Password comman&amp;d:</translation></message>
    <message id="accounts.certificate"><source>accounts.certificate</source><translation>Trusted certificate:</translation></message>
    <message id="accounts.drafts"><source>accounts.drafts</source><translation>Drafts mail&amp;box:</translation></message>
    <message id="accounts.outgoing"><source>accounts.outgoing</source><translation>Sending</translation></message>
    <message id="accounts.smtpHostname"><source>accounts.smtpHostname</source><translation>S&amp;MTP server:</translation></message>
    <message id="accounts.smtpPort"><source>accounts.smtpPort</source><translation>Port:</translation></message>
    <message id="accounts.smtpUsername"><source>accounts.smtpUsername</source><translation>User name:</translation></message>
    <message id="accounts.smtpSsl"><source>accounts.smtpSsl</source><translation>Use TLS (SSL) w&amp;hen sending</translation></message>
    <message id="accounts.smtpPassword"><source>accounts.smtpPassword</source><translation>Password:</translation></message>
    <message id="accounts.smtpPasswordCommand"><source>accounts.smtpPasswordCommand</source><translation>Password command:</translation></message>
    <message id="accounts.sendmail"><source>accounts.sendmail</source><translation>Sendmail pro&amp;gram:</translation></message>
    <message id="accounts.defaultPort"><source>accounts.defaultPort</source><translation>Default</translation></message>
    <message id="accounts.passwordPlaceholder"><source>accounts.passwordPlaceholder</source><translation>Kept in the keyring</translation></message>
    <message id="accounts.passwordNotKept" numerus="yes"><source>accounts.passwordNotKept</source><translation><numerusform>The password of the account %1 cannot be kept.</numerusform><numerusform>The passwords of the accounts %1 cannot be kept.</numerusform></translation></message>
    <message id="accounts.passwordNotKeptInformative"><source>accounts.passwordNotKeptInformative</source><translation>%1

The other settings are saved, and the password typed is used until Quorvik ends. Without a keyring, give the account a password command that prints the password (such as pass show mail/work), or leave it so and Quorvik asks for the password at each use.</translation></message>
    <message id="accounts.askEachTime"><source>accounts.askEachTime</source><translation>Ask at Each Use</translation></message>
    <message id="accounts.usePasswordCommand"><source>accounts.usePasswordCommand</source><translation>Set a Password Command</translation></message>
    <message id="accounts.test"><source>accounts.test</source><translation>&amp;Test Connection</translation></message>
    <message id="accounts.typeImap"><source>accounts.typeImap</source><translation>an IMAP server</translation></message>
    <message id="accounts.typeMaildir"><source>accounts.typeMaildir</source><translation>a Maildir folder</translation></message>
    <message id="accounts.newAccount"><source>accounts.newAccount</source><translation>New Account</translation></message>
    <message id="accounts.saveFailed"><source>accounts.saveFailed</source><translation>The accounts could not be saved.</translation></message>
    <message id="accounts.testing"><source>accounts.testing</source><translation>Connecting…</translation></message>
    <message id="accounts.imapOk"><source>accounts.imapOk</source><translation>Receiving: logged in to %1 as %2.</translation></message>
    <message id="accounts.maildirOk"><source>accounts.maildirOk</source><translation>Receiving: the Maildir folder %1 opens.</translation></message>
    <message id="accounts.storeFailed"><source>accounts.storeFailed</source><translation>Receiving: %1</translation></message>
    <message id="accounts.sendmailOk"><source>accounts.sendmailOk</source><translation>Sending: through the program %1, which can be run (no test message is sent).</translation></message>
    <message id="accounts.smtpOk"><source>accounts.smtpOk</source><translation>Sending: %1 takes mail.</translation></message>
    <message id="accounts.smtpLoginOk"><source>accounts.smtpLoginOk</source><translation>Sending: logged in to %1 as %2.</translation></message>
    <message id="accounts.smtpFailed"><source>accounts.smtpFailed</source><translation>Sending: %1</translation></message>
    <!-- Password dialog -->
    <message id="password.title"><source>password.title</source><translation>Password</translation></message>
    <message id="password.message"><source>password.message</source><translation>Enter the password of %1 on %2 (account “%3”).</translation></message>
    <message id="password.refused"><source>password.refused</source><translation>The server refused the last password: %1</translation></message>
    <message id="password.field"><source>password.field</source><translation>&amp;Password:</translation></message>
    <message id="password.remember"><source>password.remember</source><translation>&amp;Remember in keyring</translation></message>
    <message id="menu.preferences"><source>menu.preferences</source><translation>Pr&amp;eferences…</translation></message>
</context>
</TS>
