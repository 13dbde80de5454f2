<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>quorvik</name>
    <!-- Web pages -->
    <message id="workspace.cannotOpen"><source>workspace.cannotOpen</source><translation>Die Webseite konnte in keinem Browser geöffnet werden.</translation></message>
    <message id="workspace.cannotOpen.reason"><source>workspace.cannotOpen.reason</source><translation>Um sie selbst zu öffnen, kopieren Sie ihre Adresse in einen Webbrowser:

%1

%2</translation></message>
    <message id="workspace.xdgOpenMissing"><source>workspace.xdgOpenMissing</source><translation>xdg-open, das Webseiten an den Browser des Desktops übergibt, ist nicht installiert (Debian-Paket xdg-utils).</translation></message>
    <message id="workspace.xdgOpenFailed"><source>workspace.xdgOpenFailed</source><translation>Es konnte kein Webbrowser dafür gestartet werden: xdg-open endete mit Status %1.</translation></message>
    <!-- Content panes -->
    <message id="needCleaning"><source>needCleaning</source><translation>Muss bereinigt werden</translation></message>
    <message id="numberOfEmails" numerus="yes"><source>numberOfEmails</source><translation><numerusform>%Ln Adresse</numerusform><numerusform>%Ln Adressen</numerusform></translation></message>
    <message id="extractingEmails"><source>extractingEmails</source><translation>E-Mail-Adressen werden gesucht …</translation></message>
    <message id="extractingAddresses"><source>extractingAddresses</source><translation>Die Absender der markierten Nachrichten werden gesammelt …</translation></message>
    <message id="extractingInfo"><source>extractingInfo</source><translation>Der Text der markierten Nachrichten wird gesammelt …</translation></message>
    <message id="badEmailsMessage"><source>badEmailsMessage</source><translation>Einige Kandidaten sind keine gültigen E-Mail-Adressen.</translation></message>
    <message id="saveList"><source>saveList</source><translation>Liste sichern …</translation></message>
    <message id="listOfBadEmails" numerus="yes"><source>listOfBadEmails</source><translation><numerusform>%1 … und %Ln weitere.</numerusform><numerusform>%1 … und %Ln weitere.</numerusform></translation></message>
    <message id="badEmails"><source>badEmails</source><translation>Ungültige Adressen</translation></message>
    <message id="checkingDomains"><source>checkingDomains</source><translation>Die Domains werden auf Mail geprüft…</translation></message>
    <message id="checkDomainsFailed"><source>checkDomainsFailed</source><translation>Die Domains konnten nicht geprüft werden.</translation></message>
    <message id="domainReport.title"><source>domainReport.title</source><translation>Domains prüfen</translation></message>
    <message id="domainReport.removed" numerus="yes"><source>domainReport.removed</source><translation><numerusform>%Ln Adresse wurde aus der Liste genommen, weil ihre Domain keine Mail annimmt.</numerusform><numerusform>%Ln Adressen wurden aus der Liste genommen, weil ihre Domains keine Mail annehmen.</numerusform></translation></message>
    <message id="domainReport.nothingRemoved"><source>domainReport.nothingRemoved</source><translation>Keine Adresse wurde aus der Liste genommen: Jede geprüfte Domain nimmt Mail an.</translation></message>
    <message id="domainReport.domainColumn"><source>domainReport.domainColumn</source><translation>Domain und Adresse</translation></message>
    <message id="domainReport.reasonColumn"><source>domainReport.reasonColumn</source><translation>Grund</translation></message>
    <message id="domainReport.noSuchDomain"><source>domainReport.noSuchDomain</source><translation>Domain existiert nicht</translation></message>
    <message id="domainReport.acceptsNoMail"><source>domainReport.acceptsNoMail</source><translation>nimmt keine Mail an</translation></message>
    <message id="domainReport.noMailServer"><source>domainReport.noMailServer</source><translation>kein Mailserver</translation></message>
    <message id="domainReport.notChecked" numerus="yes"><source>domainReport.notChecked</source><translation><numerusform>%Ln Domain konnte nicht geprüft werden (keine Antwort oder ein Fehler des DNS-Servers); ihre Adressen bleiben in der Liste.</numerusform><numerusform>%Ln Domains konnten nicht geprüft werden (keine Antwort oder ein Fehler des DNS-Servers); ihre Adressen bleiben in der Liste.</numerusform></translation></message>
    <message id="domainReport.stopped" numerus="yes"><source>domainReport.stopped</source><translation><numerusform>Die Prüfung wurde angehalten: %Ln Domain wurde nicht geprüft, ihre Adressen bleiben in der Liste.</numerusform><numerusform>Die Prüfung wurde angehalten: %Ln Domains wurden nicht geprüft, ihre Adressen bleiben in der Liste.</numerusform></translation></message>
    <message id="saveFailedMessage"><source>saveFailedMessage</source><translation>Die Datei „%1“ konnte nicht gesichert werden.</translation></message>
    <message id="replaceFileMessage"><source>replaceFileMessage</source><translation>„%1“ gibt es schon. Möchten Sie sie ersetzen?</translation></message>
    <message id="replaceFileInformative"><source>replaceFileInformative</source><translation>Beim Ersetzen wird ihr Inhalt überschrieben.</translation></message>
    <message id="replace"><source>replace</source><translation>Ersetzen</translation></message>
    <message id="cancel"><source>cancel</source><translation>Abbrechen</translation></message>
    <!-- Filter -->
    <message id="cleanWarning"><source>cleanWarning</source><translation>Erst die Listen bereinigen</translation></message>
    <message id="cleanMessage"><source>cleanMessage</source><translation>Eine Liste wurde geändert, seit ihre Adressen zuletzt gesucht wurden. Wählen Sie darunter „Bereinigen“ und filtern Sie dann erneut.</translation></message>
    <!-- File panels -->
    <message id="fileType.documents"><source>fileType.documents</source><translation>Dokumente</translation></message>
    <message id="fileType.workSets"><source>fileType.workSets</source><translation>Arbeitsmappen</translation></message>
    <message id="fileType.text"><source>fileType.text</source><translation>Textdateien</translation></message>
    <message id="fileType.all"><source>fileType.all</source><translation>Alle Dateien</translation></message>
    <!-- Help book, support page and the start-up reminder -->
    <message id="menu.helpBook"><source>menu.helpBook</source><translation>Quorvik-&amp;Hilfe</translation></message>
    <message id="menu.support"><source>menu.support</source><translation>&amp;Support-Seite</translation></message>
    <message id="help.back"><source>help.back</source><translation>Zurück</translation></message>
    <message id="help.forward"><source>help.forward</source><translation>Vor</translation></message>
    <message id="help.home"><source>help.home</source><translation>Inhalt</translation></message>
    <message id="help.search"><source>help.search</source><translation>Hilfe durchsuchen</translation></message>
    <message id="help.noResults"><source>help.noResults</source><translation>Keine Seite enthält alle diese Wörter.</translation></message>
    <message id="remember.title"><source>remember.title</source><translation>Erinnerung</translation></message>
    <message id="remember.headline"><source>remember.headline</source><translation>Quorvik bereitet Ihr Mailing vor, Sie verschicken es.</translation></message>
    <message id="remember.drafts"><source>remember.drafts</source><translation>Jede Nachricht, die Quorvik erstellt, wird als Entwurf im Postfach „Entwürfe“ des Absenderkontos gesichert. Nichts wird verschickt, bis Sie es aus Ihrem Mailprogramm senden: Prüfen Sie dort zuerst die Adressen, den Betreff und den Text.</translation></message>
    <message id="remember.consent"><source>remember.consent</source><translation>Senden Sie Massen-Mails nur an Menschen, die ihrem Empfang zugestimmt haben. Unerwünschte Massen-Mails sind in vielen Ländern verboten und verstoßen gegen die Regeln der meisten Mail-Anbieter.</translation></message>
    <message id="remember.dontShowAgain"><source>remember.dontShowAgain</source><translation>Diese Erinnerung &amp;nicht mehr zeigen</translation></message>
    <message id="remember.help"><source>remember.help</source><translation>Hilfe</translation></message>
    <message id="remember.help.tip"><source>remember.help.tip</source><translation>Das Handbuch von Quorvik öffnen</translation></message>
    <message id="remember.close"><source>remember.close</source><translation>Schließen</translation></message>
    <!-- Text import -->
    <message id="selectAFile"><source>selectAFile</source><translation>Wählen Sie ein Dokument zum Importieren</translation></message>
    <message id="importFailedMessage"><source>importFailedMessage</source><translation>„%1“ konnte nicht importiert werden.</translation></message>
    <message id="menu.importText"><source>menu.importText</source><translation>Text &amp;importieren …</translation></message>
    <!-- Work-set files -->
    <message id="menu.openSet"><source>menu.openSet</source><translation>Arbeitsmappe ö&amp;ffnen …</translation></message>
    <message id="menu.recentWorkSets"><source>menu.recentWorkSets</source><translation>&amp;Zuletzt geöffnet</translation></message>
    <message id="menu.clearRecent"><source>menu.clearRecent</source><translation>Menü leeren</translation></message>
    <message id="menu.saveSet"><source>menu.saveSet</source><translation>Arbeitsmappe &amp;sichern</translation></message>
    <message id="menu.saveSetAs"><source>menu.saveSetAs</source><translation>Arbeitsmappe sichern &amp;unter …</translation></message>
    <message id="untitledWorkSet"><source>untitledWorkSet</source><translation>Unbenannt</translation></message>
    <message id="saveChangesMessage"><source>saveChangesMessage</source><translation>Die Änderungen an der Arbeitsmappe „%1“ sichern?</translation></message>
    <message id="saveChangesInformative"><source>saveChangesInformative</source><translation>Sie gehen verloren, wenn Sie sie nicht sichern.</translation></message>
    <message id="save"><source>save</source><translation>Sichern</translation></message>
    <message id="dontSave"><source>dontSave</source><translation>Nicht sichern</translation></message>
    <message id="workSetWaits"><source>workSetWaits</source><translation>%1 wird geöffnet, sobald die laufende Arbeit beendet ist.</translation></message>
    <message id="menu.clearAll"><source>menu.clearAll</source><translation>&amp;Alles leeren</translation></message>
    <message id="workSetFileName"><source>workSetFileName</source><translation>Arbeitsmappe</translation></message>
    <message id="selectAWorkSet"><source>selectAWorkSet</source><translation>Wählen Sie eine Arbeitsmappe</translation></message>
    <message id="openSetFailedMessage"><source>openSetFailedMessage</source><translation>„%1“ konnte nicht geöffnet werden.</translation></message>
    <message id="notAWorkSetInformative"><source>notAWorkSetInformative</source><translation>Sie ist keine Arbeitsmappe von Quorvik, oder sie ist beschädigt.</translation></message>
    <!-- About window and the new-version announcement -->
    <message id="about"><source>about</source><translation>&amp;Über Quorvik</translation></message>
    <message id="aboutNewVersion"><source>aboutNewVersion</source><translation>&amp;Über Quorvik – neue Version verfügbar</translation></message>
    <message id="menu.help"><source>menu.help</source><translation>&amp;Hilfe</translation></message>
    <message id="newFeatures"><source>newFeatures</source><translation>Neu</translation></message>
    <message id="bugFixes"><source>bugFixes</source><translation>Korrekturen</translation></message>
    <message id="newVersionTitle"><source>newVersionTitle</source><translation>Quorvik %1 ist verfügbar.</translation></message>
    <message id="version"><source>version</source><translation>Version </translation></message>
    <message id="about.title"><source>about.title</source><translation>&amp;Über Quorvik</translation></message>
    <message id="about.description"><source>about.description</source><translation>Quorvik sammelt E-Mail-Adressen aus Text, bereinigt sie zu einer Liste ohne Wiederholungen und bereitet Massen-Mailings als Entwürfe vor.</translation></message>
    <message id="about.webSite"><source>about.webSite</source><translation>Website besuchen</translation></message>
    <message id="updateQuestion"><source>updateQuestion</source><translation>Soll Quorvik nach neuen Versionen suchen?</translation></message>
    <message id="updateQuestionInformative"><source>updateQuestionInformative</source><translation>Quorvik kann beim Start höchstens alle zwei Tage eine kleine Datei von %1 laden, um Ihnen zu sagen, wenn eine neue Version erschienen ist. Dabei wird nichts über Sie oder Ihre Listen gesendet. Sie können das später im Fenster „Über Quorvik“ ändern.</translation></message>
    <message id="updateQuestionNo"><source>updateQuestionNo</source><translation>Nicht suchen</translation></message>
    <message id="updateQuestionYes"><source>updateQuestionYes</source><translation>Nach neuen Versionen suchen</translation></message>
    <message id="about.checkForUpdates"><source>about.checkForUpdates</source><translation>Beim Start nach einer neuen &amp;Version suchen</translation></message>
    <message id="about.skipVersion"><source>about.skipVersion</source><translation>Diese Version über&amp;springen</translation></message>
    <message id="about.download"><source>about.download</source><translation>Laden …</translation></message>
    <message id="about.ok"><source>about.ok</source><translation>OK</translation></message>
    <!-- Progress sheet -->
    <message id="completedPercent"><source>completedPercent</source><translation>%1 %2 erledigt</translation></message>
    <message id="completedNos"><source>completedNos</source><translation>%1 von %2</translation></message>
    <!-- Main window -->
    <message id="window.title"><source>window.title</source><translation>Quorvik</translation></message>
    <message id="pane.getEmails"><source>pane.getEmails</source><translation>Absender holen</translation></message>
    <message id="pane.getEmails.tip"><source>pane.getEmails.tip</source><translation>Die Absender der in Ihrer Mail markierten Nachrichten sammeln</translation></message>
    <message id="pane.getBody"><source>pane.getBody</source><translation>Text holen</translation></message>
    <message id="pane.getBody.tip"><source>pane.getBody.tip</source><translation>Den Text der in Ihrer Mail markierten Nachrichten sammeln</translation></message>
    <message id="pane.clear"><source>pane.clear</source><translation>Leeren</translation></message>
    <message id="pane.clean"><source>pane.clean</source><translation>Bereinigen</translation></message>
    <message id="pane.clean.tip"><source>pane.clean.tip</source><translation>Den Text durch die darin gefundenen E-Mail-Adressen ersetzen</translation></message>
    <message id="pane.main.placeholder"><source>pane.main.placeholder</source><translation>Text mit E-Mail-Adressen hier eingeben, einfügen oder ablegen, dann „Bereinigen“.</translation></message>
    <message id="pane.filter.placeholder"><source>pane.filter.placeholder</source><translation>Adressen, die aus der Liste oben entfernt oder behalten werden.</translation></message>
    <message id="main.batchSize"><source>main.batchSize</source><translation>Adressen je Nachricht:</translation></message>
    <message id="main.putIn"><source>main.putIn</source><translation>Eintragen in:</translation></message>
    <message id="main.to"><source>main.to</source><translation>An</translation></message>
    <message id="main.cc"><source>main.cc</source><translation>Cc</translation></message>
    <message id="main.bcc"><source>main.bcc</source><translation>Bcc</translation></message>
    <message id="main.toField"><source>main.toField</source><translation>An:</translation></message>
    <message id="main.toField.placeholder"><source>main.toField.placeholder</source><translation>Adresse für das Feld „An“</translation></message>
    <message id="main.from"><source>main.from</source><translation>Von:</translation></message>
    <message id="main.filterOpen"><source>main.filterOpen</source><translation>Filter</translation></message>
    <message id="main.filterOpen.tip"><source>main.filterOpen.tip</source><translation>Die Filterliste zeigen oder ausblenden</translation></message>
    <message id="main.filterTitle"><source>main.filterTitle</source><translation>Filterliste</translation></message>
    <message id="main.filterRemove"><source>main.filterRemove</source><translation>Entfernen</translation></message>
    <message id="main.filterKeep"><source>main.filterKeep</source><translation>Behalten</translation></message>
    <message id="main.filterHelp.tip"><source>main.filterHelp.tip</source><translation>Hilfe zum Filtern</translation></message>
    <message id="menu.file"><source>menu.file</source><translation>&amp;Datei</translation></message>
    <message id="menu.edit"><source>menu.edit</source><translation>&amp;Bearbeiten</translation></message>
    <message id="menu.mailing"><source>menu.mailing</source><translation>&amp;Mailing</translation></message>
    <message id="menu.addresses"><source>menu.addresses</source><translation>&amp;Adressen</translation></message>
    <message id="menu.quit"><source>menu.quit</source><translation>&amp;Beenden</translation></message>
    <message id="menu.undo"><source>menu.undo</source><translation>&amp;Rückgängig</translation></message>
    <message id="menu.redo"><source>menu.redo</source><translation>Wieder&amp;holen</translation></message>
    <message id="menu.cut"><source>menu.cut</source><translation>&amp;Ausschneiden</translation></message>
    <message id="menu.copy"><source>menu.copy</source><translation>&amp;Kopieren</translation></message>
    <message id="menu.paste"><source>menu.paste</source><translation>Einf&amp;ügen</translation></message>
    <message id="menu.selectAll"><source>menu.selectAll</source><translation>Alles aus&amp;wählen</translation></message>
    <message id="menu.cleanMain"><source>menu.cleanMain</source><translation>Liste &amp;bereinigen</translation></message>
    <message id="menu.clearMain"><source>menu.clearMain</source><translation>Liste &amp;leeren</translation></message>
    <message id="menu.cleanFilter"><source>menu.cleanFilter</source><translation>&amp;Filterliste bereinigen</translation></message>
    <message id="menu.clearFilter"><source>menu.clearFilter</source><translation>Filterliste lee&amp;ren</translation></message>
    <message id="menu.checkDomains"><source>menu.checkDomains</source><translation>&amp;Domains prüfen</translation></message>
    <message id="menu.getEmailsMain"><source>menu.getEmailsMain</source><translation>&amp;Absender holen</translation></message>
    <message id="menu.getBodyMain"><source>menu.getBodyMain</source><translation>&amp;Text holen</translation></message>
    <message id="menu.getEmailsFilter"><source>menu.getEmailsFilter</source><translation>Absender in die Filterliste &amp;holen</translation></message>
    <message id="menu.getBodyFilter"><source>menu.getBodyFilter</source><translation>Te&amp;xt in die Filterliste holen</translation></message>
    <message id="progress.stop"><source>progress.stop</source><translation>Stopp</translation></message>
    <!-- Message sheet -->
    <message id="enterSubject"><source>enterSubject</source><translation>Betreff der Nachrichten</translation></message>
    <message id="message.title"><source>message.title</source><translation>Betreff und Nachricht</translation></message>
    <message id="message.plainTextNote"><source>message.plainTextNote</source><translation>Die Nachricht wird als reiner Text verschickt.</translation></message>
    <message id="message.revert"><source>message.revert</source><translation>Zurücksetzen</translation></message>
    <message id="message.revert.tip"><source>message.revert.tip</source><translation>Betreff und Nachricht wiederherstellen, wie sie beim Öffnen dieses Blatts waren</translation></message>
    <message id="message.ok"><source>message.ok</source><translation>OK</translation></message>
    <message id="main.message"><source>main.message</source><translation>Nachrich&amp;t …</translation></message>
    <message id="main.message.tip"><source>main.message.tip</source><translation>Den Betreff und den Text der Nachrichten schreiben</translation></message>
    <message id="main.createMessages"><source>main.createMessages</source><translation>Na&amp;chrichten erstellen</translation></message>
    <message id="main.createMessages.tip"><source>main.createMessages.tip</source><translation>Einen Entwurf je Gruppe von Adressen im Postfach „Entwürfe“ des Absenders anlegen</translation></message>
    <!-- Report, print and export -->
    <message id="menu.pageSetup"><source>menu.pageSetup</source><translation>Seiten&amp;einrichtung …</translation></message>
    <message id="menu.print"><source>menu.print</source><translation>&amp;Drucken …</translation></message>
    <message id="menu.export"><source>menu.export</source><translation>E&amp;xportieren …</translation></message>
    <message id="printInformation"><source>printInformation</source><translation>Arbeitsmappe von Quorvik</translation></message>
    <message id="exportInfo"><source>exportInfo</source><translation>Arbeitsmappe von Quorvik, exportiert am %1</translation></message>
    <message id="reportTitleWithInfo"><source>reportTitleWithInfo</source><translation>%1: %2</translation></message>
    <message id="senderWithFullName"><source>senderWithFullName</source><translation>%1 &lt;%2&gt;</translation></message>
    <message id="senderOfAccount"><source>senderOfAccount</source><translation>%1 – %2</translation></message>
    <message id="mainContent"><source>mainContent</source><translation>Adressen</translation></message>
    <message id="filterContent"><source>filterContent</source><translation>Filterliste</translation></message>
    <message id="emailText"><source>emailText</source><translation>Betreff und Nachricht</translation></message>
    <message id="exportFileName"><source>exportFileName</source><translation>Bericht der Arbeitsmappe</translation></message>
    <message id="printFailedMessage"><source>printFailedMessage</source><translation>Der Bericht konnte nicht gedruckt werden.</translation></message>
    <message id="printFailedInformative"><source>printFailedInformative</source><translation>„%1“ konnte nicht zum Drucken geöffnet werden.</translation></message>
    <message id="pageSetup.title"><source>pageSetup.title</source><translation>Seiteneinrichtung</translation></message>
    <message id="pageSetup.paperSize"><source>pageSetup.paperSize</source><translation>Papierformat:</translation></message>
    <message id="pageSetup.orientation"><source>pageSetup.orientation</source><translation>Ausrichtung:</translation></message>
    <message id="pageSetup.portrait"><source>pageSetup.portrait</source><translation>Hochformat</translation></message>
    <message id="pageSetup.landscape"><source>pageSetup.landscape</source><translation>Querformat</translation></message>
    <!-- Sender accounts and the check that the mail accounts open -->
    <message id="mailNotRunning"><source>mailNotRunning</source><translation>Ihre Mail-Konten lassen sich nicht öffnen.</translation></message>
    <message id="mailRunningComment"><source>mailRunningComment</source><translation>%1

Quorvik liest die markierten Nachrichten Ihrer Mail-Konten und sichert die neuen Nachrichten darin als Entwürfe. Öffnen Sie „Konten“, um den Postfach-Ordner oder den Server jedes Kontos zu berichtigen (die Einstellungen stehen in %2).</translation></message>
    <message id="openMail"><source>openMail</source><translation>Konten öffnen</translation></message>
    <message id="later"><source>later</source><translation>Später</translation></message>
    <message id="alertCreatingEmails"><source>alertCreatingEmails</source><translation>Quorvik konnte nicht mit Ihren Mail-Konten arbeiten.</translation></message>
    <message id="alertCreatingEmailsSolution"><source>alertCreatingEmailsSolution</source><translation>%1

Prüfen Sie das Konto unter Bearbeiten ▸ Einstellungen … (die Einstellungen stehen in %2) und versuchen Sie es dann erneut.</translation></message>
    <!-- Batch creation -->
    <message id="selectFromEmail"><source>selectFromEmail</source><translation>Wählen Sie den Absender der Nachrichten.</translation></message>
    <message id="senderGone"><source>senderGone</source><translation>%1 ist keine Adresse eines aktiven Kontos mehr: Wählen Sie unter „Von“ einen Absender.</translation></message>
    <message id="selectFromEmailDetail"><source>selectFromEmailDetail</source><translation>Der Absender ist keine Adresse Ihrer Mail-Konten mehr. Das Menü „Von“ führt nun deren Adressen auf: Wählen Sie eine und versuchen Sie es erneut.</translation></message>
    <message id="mainContentNeedsCleaning"><source>mainContentNeedsCleaning</source><translation>Die Adressliste muss bereinigt werden.</translation></message>
    <message id="cleanMainContent"><source>cleanMainContent</source><translation>Der Text der Liste wurde geändert, seit ihre Adressen gesucht wurden. Bereinigen Sie ihn, prüfen Sie die Liste und versuchen Sie es dann erneut.</translation></message>
    <message id="clean"><source>clean</source><translation>Bereinigen</translation></message>
    <message id="confirmDrafts" numerus="yes"><source>confirmDrafts</source><translation><numerusform>%n Entwurf für %1 Empfänger in %2 ▸ Entwürfe erstellen?</numerusform><numerusform>%n Entwürfe für %1 Empfänger in %2 ▸ Entwürfe erstellen?</numerusform></translation></message>
    <message id="confirmDraftsInformative"><source>confirmDraftsInformative</source><translation>Nichts wird verschickt: Die Entwürfe warten im Postfach „Entwürfe“, bis Sie sie prüfen und senden.</translation></message>
    <message id="confirmNoToAddress"><source>confirmNoToAddress</source><translation>Das Feld „An“ ist leer, die Entwürfe haben also keine An-Adresse: Manche Server lehnen eine solche Nachricht ab, und ihre Empfänger sehen sie an „undisclosed recipients“ gerichtet.</translation></message>
    <message id="createDrafts"><source>createDrafts</source><translation>Entwürfe erstellen</translation></message>
    <message id="draftsCreated" numerus="yes"><source>draftsCreated</source><translation><numerusform>%n Entwurf in %1 ▸ Entwürfe</numerusform><numerusform>%n Entwürfe in %1 ▸ Entwürfe</numerusform></translation></message>
    <message id="draftsPartlyCreated" numerus="yes"><source>draftsPartlyCreated</source><translation><numerusform>%1 von %n Entwurf wurde in %2 ▸ Entwürfe gesichert.</numerusform><numerusform>%1 von %n Entwürfen wurden in %2 ▸ Entwürfe gesichert.</numerusform></translation></message>
    <message id="draftsNotCreatedDetail" numerus="yes"><source>draftsNotCreatedDetail</source><translation><numerusform>Gruppe %1 hat keinen Entwurf: Erstellen Sie ihn erneut, sobald die Ursache behoben ist.

%2</numerusform><numerusform>Die Gruppen %1 haben keinen Entwurf: Erstellen Sie sie erneut, sobald die Ursache behoben ist.

%2</numerusform></translation></message>
    <message id="creatingMessages"><source>creatingMessages</source><translation>Die Entwürfe werden erstellt …</translation></message>
    <message id="creationStopped" numerus="yes"><source>creationStopped</source><translation><numerusform>Nach %n Entwurf von %1 angehalten.</numerusform><numerusform>Nach %n Entwürfen von %1 angehalten.</numerusform></translation></message>
    <message id="creationStoppedWhere"><source>creationStoppedWhere</source><translation>Die erstellten Entwürfe bleiben erhalten. Die nächste Gruppe, die keinen Entwurf bekam, beginnt mit %1.</translation></message>
    <!-- Send Drafts -->
    <message id="main.sendDrafts"><source>main.sendDrafts</source><translation>Entwürfe &amp;senden …</translation></message>
    <message id="sendDrafts.windowTitle"><source>sendDrafts.windowTitle</source><translation>Entwürfe senden</translation></message>
    <message id="sendDrafts.title"><source>sendDrafts.title</source><translation>Die Entwürfe des letzten „Nachrichten erstellen“ senden</translation></message>
    <message id="sendDrafts.account"><source>sendDrafts.account</source><translation>Konto: %1 – gesendet über %2</translation></message>
    <message id="sendDrafts.subject"><source>sendDrafts.subject</source><translation>Betreff</translation></message>
    <message id="sendDrafts.recipients"><source>sendDrafts.recipients</source><translation>Empfänger</translation></message>
    <message id="sendDrafts.state"><source>sendDrafts.state</source><translation>Stand</translation></message>
    <message id="sendDrafts.rate"><source>sendDrafts.rate</source><translation>&amp;Tempo:</translation></message>
    <message id="sendDrafts.rateUnit"><source>sendDrafts.rateUnit</source><translation>Nachrichten pro Minute</translation></message>
    <message id="sendDrafts.cancel"><source>sendDrafts.cancel</source><translation>&amp;Abbrechen</translation></message>
    <message id="sendDrafts.send"><source>sendDrafts.send</source><translation>&amp;Senden …</translation></message>
    <message id="sendDrafts.present"><source>sendDrafts.present</source><translation>In „Entwürfe“</translation></message>
    <message id="sendDrafts.edited"><source>sendDrafts.edited</source><translation>In „Entwürfe“ bearbeitet</translation></message>
    <message id="sendDrafts.deleted"><source>sendDrafts.deleted</source><translation>Nicht mehr in „Entwürfe“</translation></message>
    <message id="sendDrafts.sent"><source>sendDrafts.sent</source><translation>Gesendet</translation></message>
    <message id="sendDrafts.uncertain"><source>sendDrafts.uncertain</source><translation>Vielleicht gesendet: wird nicht erneut gesendet</translation></message>
    <message id="sendDrafts.cannotGo"><source>sendDrafts.cannotGo</source><translation>Kann nicht gesendet werden</translation></message>
    <message id="noDraftsToSend"><source>noDraftsToSend</source><translation>Es gibt keine Entwürfe zu senden.</translation></message>
    <message id="noDraftsToSendDetail"><source>noDraftsToSendDetail</source><translation>„Entwürfe senden“ sendet die Entwürfe, die „Nachrichten erstellen“ für diese Arbeitsmappe angelegt hat. Legen Sie sie mit „Nachrichten erstellen“ an, oder öffnen Sie die Arbeitsmappe, in der sie angelegt wurden.</translation></message>
    <message id="lookingUpDrafts"><source>lookingUpDrafts</source><translation>Entwürfe werden gesucht …</translation></message>
    <message id="confirmSendDraftsDetail"><source>confirmSendDraftsDetail</source><translation>Sie gehen über %1, %2 Nachrichten pro Minute. Eine gesendete Nachricht lässt sich nicht zurückholen.</translation></message>
    <message id="sendDraftsNow"><source>sendDraftsNow</source><translation>Senden</translation></message>
    <message id="sendingDrafts"><source>sendingDrafts</source><translation>Die Entwürfe werden gesendet …</translation></message>
    <message id="sendingRetry"><source>sendingRetry</source><translation>Wiederholen</translation></message>
    <message id="sendingSkip"><source>sendingSkip</source><translation>Überspringen</translation></message>
    <message id="sendingStop"><source>sendingStop</source><translation>Anhalten</translation></message>
    <message id="sendingStoppedDetail"><source>sendingStoppedDetail</source><translation>Die noch nicht gesendeten Entwürfe bleiben in „Entwürfe“. „Entwürfe senden“ sendet sie später, und keinen zweimal.</translation></message>
    <message id="sendDrafts.summary" numerus="yes"><source>sendDrafts.summary</source><translation><numerusform>%n der %1 Entwürfe wird gesendet, an %2 Empfänger.</numerusform><numerusform>%n der %1 Entwürfe werden gesendet, an %2 Empfänger.</numerusform></translation></message>
    <message id="confirmSendDrafts" numerus="yes"><source>confirmSendDrafts</source><translation><numerusform>%n Nachricht an %1 Empfänger vom Konto „%2“ senden?</numerusform><numerusform>%n Nachrichten an %1 Empfänger vom Konto „%2“ senden?</numerusform></translation></message>
    <message id="draftsSent" numerus="yes"><source>draftsSent</source><translation><numerusform>%n Nachricht gesendet</numerusform><numerusform>%n Nachrichten gesendet</numerusform></translation></message>
    <message id="sendingFailed" numerus="yes"><source>sendingFailed</source><translation><numerusform>Das Senden wurde nach %n Nachricht angehalten.</numerusform><numerusform>Das Senden wurde nach %n Nachrichten angehalten.</numerusform></translation></message>
    <message id="sendingStopped" numerus="yes"><source>sendingStopped</source><translation><numerusform>Nach %n Nachricht von %1 angehalten.</numerusform><numerusform>Nach %n Nachrichten von %1 angehalten.</numerusform></translation></message>
    <!-- Crash reporter -->
    <message id="crashReporterTitle"><source>crashReporterTitle</source><translation>Absturzbericht: %1</translation></message>
    <message id="crashMailHeaders"><source>crashMailHeaders</source><translation>To: %1
From: %2
Subject: %3</translation></message>
    <message id="crashReportNotSent"><source>crashReportNotSent</source><translation>Der Absturzbericht konnte nicht gesendet werden.</translation></message>
    <message id="crash.explanation"><source>crash.explanation</source><translation>Quorvik ist auf ein unerwartetes Problem gestoßen. Sie können den Bericht unten an die Entwickler senden; nichts wird gesendet, wenn Sie nicht „Senden“ wählen.</translation></message>
    <message id="crash.comment"><source>crash.comment</source><translation>Was haben Sie getan, als das Problem auftrat?</translation></message>
    <message id="crash.canBeContacted"><source>crash.canBeContacted</source><translation>Sie dürfen mich zu diesem Bericht kontaktieren</translation></message>
    <message id="crash.sender"><source>crash.sender</source><translation>Von:</translation></message>
    <message id="crash.preview"><source>crash.preview</source><translation>Genau dies sendet „Senden“:</translation></message>
    <message id="crash.cancel"><source>crash.cancel</source><translation>Nicht senden</translation></message>
    <message id="crash.send"><source>crash.send</source><translation>Senden</translation></message>
    <message id="reopenCrashWorkSet"><source>reopenCrashWorkSet</source><translation>Die Arbeit wieder öffnen, die offen war, als Quorvik zuletzt endete?</translation></message>
    <message id="reopenCrashWorkSetComment"><source>reopenCrashWorkSetComment</source><translation>Quorvik hat sie gesichert, bevor es nach einem Problem geschlossen wurde.</translation></message>
    <message id="reopen"><source>reopen</source><translation>Wieder öffnen</translation></message>
    <message id="discard"><source>discard</source><translation>Verwerfen</translation></message>
    <!-- Accounts window -->
    <message id="accounts.title"><source>accounts.title</source><translation>Konten</translation></message>
    <message id="accounts.listTip"><source>accounts.listTip</source><translation>Nur Konten mit Häkchen werden verwendet</translation></message>
    <message id="accounts.add"><source>accounts.add</source><translation>&amp;Hinzufügen</translation></message>
    <message id="accounts.remove"><source>accounts.remove</source><translation>Entfe&amp;rnen</translation></message>
    <message id="accounts.account"><source>accounts.account</source><translation>Konto</translation></message>
    <message id="accounts.name"><source>accounts.name</source><translation>&amp;Kontoname:</translation></message>
    <message id="accounts.fullName"><source>accounts.fullName</source><translation>Vollständiger &amp;Name:</translation></message>
    <message id="accounts.fullNameTip"><source>accounts.fullNameTip</source><translation>Ihr Name, wie ihn die Von-Zeile der Nachrichten des Kontos zeigt</translation></message>
    <message id="accounts.type"><source>accounts.type</source><translation>Nachrichten &amp;liegen in:</translation></message>
    <message id="accounts.addresses"><source>accounts.addresses</source><translation>A&amp;dressen:</translation></message>
    <message id="accounts.aliases"><source>accounts.aliases</source><translation>&amp;Aliasse:</translation></message>
    <message id="accounts.incoming"><source>accounts.incoming</source><translation>Empfang und Entwürfe</translation></message>
    <message id="accounts.path"><source>accounts.path</source><translation>Maildir-&amp;Ordner:</translation></message>
    <message id="accounts.hostname"><source>accounts.hostname</source><translation>&amp;IMAP-Server:</translation></message>
    <message id="accounts.port"><source>accounts.port</source><translation>&amp;Port:</translation></message>
    <message id="accounts.username"><source>accounts.username</source><translation>&amp;Benutzername:</translation></message>
    <message id="accounts.ssl"><source>accounts.ssl</source><translation>TLS (SSL) &amp;verwenden</translation></message>
    <message id="accounts.password"><source>accounts.password</source><translation>Pass&amp;wort:</translation></message>
    <message id="accounts.passwordCommand"><source>accounts.passwordCommand</source><translation>Passwort-Be&amp;fehl:</translation></message>
    <message id="accounts.certificate"><source>accounts.certificate</source><translation>Vertrautes Zertifikat:</translation></message>
    <message id="accounts.drafts"><source>accounts.drafts</source><translation>Postfach für &amp;Entwürfe:</translation></message>
    <message id="accounts.outgoing"><source>accounts.outgoing</source><translation>Versand</translation></message>
    <message id="accounts.smtpHostname"><source>accounts.smtpHostname</source><translation>S&amp;MTP-Server:</translation></message>
    <message id="accounts.smtpPort"><source>accounts.smtpPort</source><translation>Port:</translation></message>
    <message id="accounts.smtpUsername"><source>accounts.smtpUsername</source><translation>Benutzername:</translation></message>
    <message id="accounts.smtpSsl"><source>accounts.smtpSsl</source><translation>TLS (SSL) beim &amp;Senden verwenden</translation></message>
    <message id="accounts.smtpPassword"><source>accounts.smtpPassword</source><translation>Passwort:</translation></message>
    <message id="accounts.smtpPasswordCommand"><source>accounts.smtpPasswordCommand</source><translation>Passwort-Befehl:</translation></message>
    <message id="accounts.sendmail"><source>accounts.sendmail</source><translation>Sendmail-Pro&amp;gramm:</translation></message>
    <message id="accounts.defaultPort"><source>accounts.defaultPort</source><translation>Standard</translation></message>
    <message id="accounts.passwordPlaceholder"><source>accounts.passwordPlaceholder</source><translation>Im Schlüsselbund gespeichert</translation></message>
    <message id="accounts.passwordNotKept" numerus="yes"><source>accounts.passwordNotKept</source><translation><numerusform>Das Passwort des Kontos %1 kann nicht gespeichert werden.</numerusform><numerusform>Die Passwörter der Konten %1 können nicht gespeichert werden.</numerusform></translation></message>
    <message id="accounts.passwordNotKeptInformative"><source>accounts.passwordNotKeptInformative</source><translation>%1

Die übrigen Einstellungen sind gesichert, und das eingegebene Passwort gilt, bis Quorvik endet. Geben Sie dem Konto ohne Schlüsselbund einen Passwort-Befehl, der das Passwort ausgibt (etwa pass show mail/work), oder lassen Sie es so, dann fragt Quorvik bei jeder Verwendung nach dem Passwort.</translation></message>
    <message id="accounts.askEachTime"><source>accounts.askEachTime</source><translation>Jedes Mal fragen</translation></message>
    <message id="accounts.usePasswordCommand"><source>accounts.usePasswordCommand</source><translation>Passwort-Befehl festlegen</translation></message>
    <message id="accounts.test"><source>accounts.test</source><translation>Verbindung &amp;testen</translation></message>
    <message id="accounts.typeImap"><source>accounts.typeImap</source><translation>einem IMAP-Server</translation></message>
    <message id="accounts.typeMaildir"><source>accounts.typeMaildir</source><translation>einem Maildir-Ordner</translation></message>
    <message id="accounts.newAccount"><source>accounts.newAccount</source><translation>Neues Konto</translation></message>
    <message id="accounts.saveFailed"><source>accounts.saveFailed</source><translation>Die Konten konnten nicht gesichert werden.</translation></message>
    <message id="accounts.testing"><source>accounts.testing</source><translation>Verbindung wird hergestellt …</translation></message>
    <message id="accounts.imapOk"><source>accounts.imapOk</source><translation>Empfang: bei %1 als %2 angemeldet.</translation></message>
    <message id="accounts.maildirOk"><source>accounts.maildirOk</source><translation>Empfang: Der Maildir-Ordner %1 lässt sich öffnen.</translation></message>
    <message id="accounts.storeFailed"><source>accounts.storeFailed</source><translation>Empfang: %1</translation></message>
    <message id="accounts.sendmailOk"><source>accounts.sendmailOk</source><translation>Versand: über das Programm %1, das sich starten lässt (es wird keine Testnachricht gesendet).</translation></message>
    <message id="accounts.smtpOk"><source>accounts.smtpOk</source><translation>Versand: %1 nimmt Mail an.</translation></message>
    <message id="accounts.smtpLoginOk"><source>accounts.smtpLoginOk</source><translation>Versand: bei %1 als %2 angemeldet.</translation></message>
    <message id="accounts.smtpFailed"><source>accounts.smtpFailed</source><translation>Versand: %1</translation></message>
    <!-- Password dialog -->
    <message id="password.title"><source>password.title</source><translation>Passwort</translation></message>
    <message id="password.message"><source>password.message</source><translation>Geben Sie das Passwort von %1 auf %2 ein (Konto „%3“).</translation></message>
    <message id="password.refused"><source>password.refused</source><translation>Der Server hat das letzte Passwort abgelehnt: %1</translation></message>
    <message id="password.field"><source>password.field</source><translation>&amp;Passwort:</translation></message>
    <message id="password.remember"><source>password.remember</source><translation>Im Schlüsselbund &amp;merken</translation></message>
    <message id="menu.preferences"><source>menu.preferences</source><translation>&amp;Einstellungen …</translation></message>
    <!-- The interface files' texts, by their English text: uic -idbased of Qt 6.4 looks them up so -->
    <message id="About Quorvik"><source>About Quorvik</source><translation>&amp;Über Quorvik</translation></message>
    <message id="Quorvik harvests e-mail addresses from text, cleans them into a list without repeats and prepares mass mailings as drafts."><source>Quorvik harvests e-mail addresses from text, cleans them into a list without repeats and prepares mass mailings as drafts.</source><translation>Quorvik sammelt E-Mail-Adressen aus Text, bereinigt sie zu einer Liste ohne Wiederholungen und bereitet Massen-Mailings als Entwürfe vor.</translation></message>
    <message id="Visit the Web Site"><source>Visit the Web Site</source><translation>Website besuchen</translation></message>
    <message id="&amp;Look for a new version when Quorvik starts"><source>&amp;Look for a new version when Quorvik starts</source><translation>Beim Start nach einer neuen &amp;Version suchen</translation></message>
    <message id="&amp;Skip this version"><source>&amp;Skip this version</source><translation>Diese Version über&amp;springen</translation></message>
    <message id="Download…"><source>Download…</source><translation>Laden …</translation></message>
    <message id="OK"><source>OK</source><translation>OK</translation></message>
    <message id="Accounts"><source>Accounts</source><translation>Konten</translation></message>
    <message id="Only accounts with a tick are used"><source>Only accounts with a tick are used</source><translation>Nur Konten mit Häkchen werden verwendet</translation></message>
    <message id="&amp;Add"><source>&amp;Add</source><translation>&amp;Hinzufügen</translation></message>
    <message id="Remo&amp;ve"><source>Remo&amp;ve</source><translation>Entfe&amp;rnen</translation></message>
    <message id="Account"><source>Account</source><translation>Konto</translation></message>
    <message id="Account &amp;name:"><source>Account &amp;name:</source><translation>&amp;Kontoname:</translation></message>
    <message id="&amp;Full name:"><source>&amp;Full name:</source><translation>Vollständiger &amp;Name:</translation></message>
    <message id="Your name as the From line of the account's messages shows it"><source>Your name as the From line of the account's messages shows it</source><translation>Ihr Name, wie ihn die Von-Zeile der Nachrichten des Kontos zeigt</translation></message>
    <message id="Messages &amp;kept in:"><source>Messages &amp;kept in:</source><translation>Nachrichten &amp;liegen in:</translation></message>
    <message id="Add&amp;resses:"><source>Add&amp;resses:</source><translation>A&amp;dressen:</translation></message>
    <message id="A&amp;liases:"><source>A&amp;liases:</source><translation>&amp;Aliasse:</translation></message>
    <message id="Receiving and drafts"><source>Receiving and drafts</source><translation>Empfang und Entwürfe</translation></message>
    <message id="Maildir f&amp;older:"><source>Maildir f&amp;older:</source><translation>Maildir-&amp;Ordner:</translation></message>
    <message id="&amp;IMAP server:"><source>&amp;IMAP server:</source><translation>&amp;IMAP-Server:</translation></message>
    <message id="&amp;Port:"><source>&amp;Port:</source><translation>&amp;Port:</translation></message>
    <message id="Default"><source>Default</source><translation>Standard</translation></message>
    <message id="&amp;User name:"><source>&amp;User name:</source><translation>&amp;Benutzername:</translation></message>
    <message id="Us&amp;e TLS (SSL)"><source>Us&amp;e TLS (SSL)</source><translation>TLS (SSL) &amp;verwenden</translation></message>
    <message id="Pass&amp;word:"><source>Pass&amp;word:</source><translation>Pass&amp;wort:</translation></message>
    <message id="Kept in the keyring"><source>Kept in the keyring</source><translation>Im Schlüsselbund gespeichert</translation></message>
    <message id="Password comman&amp;d:"><source>Password comman&amp;d:</source><translation>Passwort-Be&amp;fehl:</translation></message>
    <message id="Trusted certificate:"><source>Trusted certificate:</source><translation>Vertrautes Zertifikat:</translation></message>
    <message id="Drafts mail&amp;box:"><source>Drafts mail&amp;box:</source><translation>Postfach für &amp;Entwürfe:</translation></message>
    <message id="Sending"><source>Sending</source><translation>Versand</translation></message>
    <message id="S&amp;MTP server:"><source>S&amp;MTP server:</source><translation>S&amp;MTP-Server:</translation></message>
    <message id="Port:"><source>Port:</source><translation>Port:</translation></message>
    <message id="User name:"><source>User name:</source><translation>Benutzername:</translation></message>
    <message id="Use TLS (SSL) w&amp;hen sending"><source>Use TLS (SSL) w&amp;hen sending</source><translation>TLS (SSL) beim &amp;Senden verwenden</translation></message>
    <message id="Password:"><source>Password:</source><translation>Passwort:</translation></message>
    <message id="Password command:"><source>Password command:</source><translation>Passwort-Befehl:</translation></message>
    <message id="Sendmail pro&amp;gram:"><source>Sendmail pro&amp;gram:</source><translation>Sendmail-Pro&amp;gramm:</translation></message>
    <message id="&amp;Test Connection"><source>&amp;Test Connection</source><translation>Verbindung &amp;testen</translation></message>
    <message id="Get Emails"><source>Get Emails</source><translation>Absender holen</translation></message>
    <message id="Gather the senders of the messages flagged in your mail"><source>Gather the senders of the messages flagged in your mail</source><translation>Die Absender der in Ihrer Mail markierten Nachrichten sammeln</translation></message>
    <message id="Get Body"><source>Get Body</source><translation>Text holen</translation></message>
    <message id="Gather the text of the messages flagged in your mail"><source>Gather the text of the messages flagged in your mail</source><translation>Den Text der in Ihrer Mail markierten Nachrichten sammeln</translation></message>
    <message id="Clear"><source>Clear</source><translation>Leeren</translation></message>
    <message id="Clean"><source>Clean</source><translation>Bereinigen</translation></message>
    <message id="Replace the text by the e-mail addresses found in it"><source>Replace the text by the e-mail addresses found in it</source><translation>Den Text durch die darin gefundenen E-Mail-Adressen ersetzen</translation></message>
    <message id="Quorvik has met an unexpected problem. You can send the report below to its developers; nothing is sent unless you choose Send."><source>Quorvik has met an unexpected problem. You can send the report below to its developers; nothing is sent unless you choose Send.</source><translation>Quorvik ist auf ein unerwartetes Problem gestoßen. Sie können den Bericht unten an die Entwickler senden; nichts wird gesendet, wenn Sie nicht „Senden“ wählen.</translation></message>
    <message id="What were you doing when the problem occurred?"><source>What were you doing when the problem occurred?</source><translation>Was haben Sie getan, als das Problem auftrat?</translation></message>
    <message id="You may contact me about this report"><source>You may contact me about this report</source><translation>Sie dürfen mich zu diesem Bericht kontaktieren</translation></message>
    <message id="From:"><source>From:</source><translation>Von:</translation></message>
    <message id="This is exactly what Send will send:"><source>This is exactly what Send will send:</source><translation>Genau dies sendet „Senden“:</translation></message>
    <message id="Don't Send"><source>Don't Send</source><translation>Nicht senden</translation></message>
    <message id="Send"><source>Send</source><translation>Senden</translation></message>
    <message id="Quorvik"><source>Quorvik</source><translation>Quorvik</translation></message>
    <message id="Addresses per message:"><source>Addresses per message:</source><translation>Adressen je Nachricht:</translation></message>
    <message id="Put them in:"><source>Put them in:</source><translation>Eintragen in:</translation></message>
    <message id="To"><source>To</source><translation>An</translation></message>
    <message id="Cc"><source>Cc</source><translation>Cc</translation></message>
    <message id="Bcc"><source>Bcc</source><translation>Bcc</translation></message>
    <message id="Messa&amp;ge…"><source>Messa&amp;ge…</source><translation>Nachrich&amp;t …</translation></message>
    <message id="&amp;Send Drafts…"><source>&amp;Send Drafts…</source><translation>Entwürfe &amp;senden …</translation></message>
    <message id="Send Drafts"><source>Send Drafts</source><translation>Entwürfe senden</translation></message>
    <message id="Send the drafts of the last Create Messages"><source>Send the drafts of the last Create Messages</source><translation>Die Entwürfe des letzten „Nachrichten erstellen“ senden</translation></message>
    <message id="Subject"><source>Subject</source><translation>Betreff</translation></message>
    <message id="Recipients"><source>Recipients</source><translation>Empfänger</translation></message>
    <message id="State"><source>State</source><translation>Stand</translation></message>
    <message id="&amp;Rate:"><source>&amp;Rate:</source><translation>&amp;Tempo:</translation></message>
    <message id="messages a minute"><source>messages a minute</source><translation>Nachrichten pro Minute</translation></message>
    <message id="&amp;Cancel"><source>&amp;Cancel</source><translation>&amp;Abbrechen</translation></message>
    <message id="&amp;Send…"><source>&amp;Send…</source><translation>&amp;Senden …</translation></message>
    <message id="Write the subject and the text of the messages"><source>Write the subject and the text of the messages</source><translation>Den Betreff und den Text der Nachrichten schreiben</translation></message>
    <message id="&amp;Create Messages"><source>&amp;Create Messages</source><translation>Na&amp;chrichten erstellen</translation></message>
    <message id="Make one draft per batch of addresses in the sender's Drafts mailbox"><source>Make one draft per batch of addresses in the sender's Drafts mailbox</source><translation>Einen Entwurf je Gruppe von Adressen im Postfach „Entwürfe“ des Absenders anlegen</translation></message>
    <message id="To:"><source>To:</source><translation>An:</translation></message>
    <message id="Address for the To field"><source>Address for the To field</source><translation>Adresse für das Feld „An“</translation></message>
    <message id="Filter"><source>Filter</source><translation>Filter</translation></message>
    <message id="Show or hide the filter list"><source>Show or hide the filter list</source><translation>Die Filterliste zeigen oder ausblenden</translation></message>
    <message id="Help on filtering"><source>Help on filtering</source><translation>Hilfe zum Filtern</translation></message>
    <message id="Filter list"><source>Filter list</source><translation>Filterliste</translation></message>
    <message id="Remove"><source>Remove</source><translation>Entfernen</translation></message>
    <message id="Keep"><source>Keep</source><translation>Behalten</translation></message>
    <message id="&amp;File"><source>&amp;File</source><translation>&amp;Datei</translation></message>
    <message id="&amp;Edit"><source>&amp;Edit</source><translation>&amp;Bearbeiten</translation></message>
    <message id="&amp;Addresses"><source>&amp;Addresses</source><translation>&amp;Adressen</translation></message>
    <message id="&amp;Mailing"><source>&amp;Mailing</source><translation>&amp;Mailing</translation></message>
    <message id="&amp;Help"><source>&amp;Help</source><translation>&amp;Hilfe</translation></message>
    <message id="Quorvik &amp;Help"><source>Quorvik &amp;Help</source><translation>Quorvik-&amp;Hilfe</translation></message>
    <message id="&amp;Support Page"><source>&amp;Support Page</source><translation>&amp;Support-Seite</translation></message>
    <message id="&amp;Import Text…"><source>&amp;Import Text…</source><translation>Text &amp;importieren …</translation></message>
    <message id="Page Set&amp;up…"><source>Page Set&amp;up…</source><translation>Seiten&amp;einrichtung …</translation></message>
    <message id="&amp;Print…"><source>&amp;Print…</source><translation>&amp;Drucken …</translation></message>
    <message id="&amp;Export…"><source>&amp;Export…</source><translation>E&amp;xportieren …</translation></message>
    <message id="&amp;Quit"><source>&amp;Quit</source><translation>&amp;Beenden</translation></message>
    <message id="&amp;Undo"><source>&amp;Undo</source><translation>&amp;Rückgängig</translation></message>
    <message id="&amp;Redo"><source>&amp;Redo</source><translation>Wieder&amp;holen</translation></message>
    <message id="Cu&amp;t"><source>Cu&amp;t</source><translation>&amp;Ausschneiden</translation></message>
    <message id="&amp;Copy"><source>&amp;Copy</source><translation>&amp;Kopieren</translation></message>
    <message id="&amp;Paste"><source>&amp;Paste</source><translation>Einf&amp;ügen</translation></message>
    <message id="Pr&amp;eferences…"><source>Pr&amp;eferences…</source><translation>&amp;Einstellungen …</translation></message>
    <message id="Select &amp;All"><source>Select &amp;All</source><translation>Alles aus&amp;wählen</translation></message>
    <message id="Get &amp;Emails"><source>Get &amp;Emails</source><translation>&amp;Absender holen</translation></message>
    <message id="Get &amp;Body"><source>Get &amp;Body</source><translation>&amp;Text holen</translation></message>
    <message id="Get E&amp;mails into Filter List"><source>Get E&amp;mails into Filter List</source><translation>Absender in die Filterliste &amp;holen</translation></message>
    <message id="Get B&amp;ody into Filter List"><source>Get B&amp;ody into Filter List</source><translation>Te&amp;xt in die Filterliste holen</translation></message>
    <message id="&amp;Clean List"><source>&amp;Clean List</source><translation>Liste &amp;bereinigen</translation></message>
    <message id="C&amp;lear List"><source>C&amp;lear List</source><translation>Liste &amp;leeren</translation></message>
    <message id="Clean &amp;Filter List"><source>Clean &amp;Filter List</source><translation>&amp;Filterliste bereinigen</translation></message>
    <message id="Clea&amp;r Filter List"><source>Clea&amp;r Filter List</source><translation>Filterliste lee&amp;ren</translation></message>
    <message id="Subject and Message"><source>Subject and Message</source><translation>Betreff und Nachricht</translation></message>
    <message id="The message is sent as plain text."><source>The message is sent as plain text.</source><translation>Die Nachricht wird als reiner Text verschickt.</translation></message>
    <message id="Revert"><source>Revert</source><translation>Zurücksetzen</translation></message>
    <message id="Go back to the subject and message as they were when this sheet opened"><source>Go back to the subject and message as they were when this sheet opened</source><translation>Betreff und Nachricht wiederherstellen, wie sie beim Öffnen dieses Blatts waren</translation></message>
    <message id="Cancel"><source>Cancel</source><translation>Abbrechen</translation></message>
    <message id="Stop"><source>Stop</source><translation>Stopp</translation></message>
    <message id="Reminder"><source>Reminder</source><translation>Erinnerung</translation></message>
    <message id="Quorvik prepares your mailing; you send it."><source>Quorvik prepares your mailing; you send it.</source><translation>Quorvik bereitet Ihr Mailing vor, Sie verschicken es.</translation></message>
    <message id="Each message Quorvik creates is saved as a draft in the Drafts mailbox of the sender’s account. Nothing is sent until you send it from your mail program: check the addresses, the subject and the text there first."><source>Each message Quorvik creates is saved as a draft in the Drafts mailbox of the sender’s account. Nothing is sent until you send it from your mail program: check the addresses, the subject and the text there first.</source><translation>Jede Nachricht, die Quorvik erstellt, wird als Entwurf im Postfach „Entwürfe“ des Absenderkontos gesichert. Nichts wird verschickt, bis Sie es aus Ihrem Mailprogramm senden: Prüfen Sie dort zuerst die Adressen, den Betreff und den Text.</translation></message>
    <message id="Send mass mailings only to people who have agreed to receive them. Unsolicited mass mail is unlawful in many countries and breaks the rules of most mail providers."><source>Send mass mailings only to people who have agreed to receive them. Unsolicited mass mail is unlawful in many countries and breaks the rules of most mail providers.</source><translation>Senden Sie Massen-Mails nur an Menschen, die ihrem Empfang zugestimmt haben. Unerwünschte Massen-Mails sind in vielen Ländern verboten und verstoßen gegen die Regeln der meisten Mail-Anbieter.</translation></message>
    <message id="&amp;Do not show this reminder again"><source>&amp;Do not show this reminder again</source><translation>Diese Erinnerung &amp;nicht mehr zeigen</translation></message>
    <message id="Help"><source>Help</source><translation>Hilfe</translation></message>
    <message id="Open the Quorvik manual"><source>Open the Quorvik manual</source><translation>Das Handbuch von Quorvik öffnen</translation></message>
    <message id="Close"><source>Close</source><translation>Schließen</translation></message>
    <message id="Check &amp;Domains"><source>Check &amp;Domains</source><translation>&amp;Domains prüfen</translation></message>
    <message id="Check Domains"><source>Check Domains</source><translation>Domains prüfen</translation></message>
    <message id="Domain and address"><source>Domain and address</source><translation>Domain und Adresse</translation></message>
    <message id="Reason"><source>Reason</source><translation>Grund</translation></message>
</context>
</TS>
