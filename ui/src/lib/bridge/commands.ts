// The back end's commands, one typed function each, named after the command:
//   const config = await getArchitectureConfig(workspacePath.current);
// A rejection arrives as a CommandError whose message is the back end's text
// exactly as the user sees it. `path` is null before a folder was chosen; the
// back end then rejects the call with its argument error. The commands that
// read the stored definition wait for the saves already sent.
import type { ArchitectureConfig, RuleViolation } from '$lib/model/architecture';
import type {
	CytoscapeData,
	PackageGraphData,
	PackageMetrics,
	ScanResult,
	WorkspaceMetrics
} from '$lib/model/results';
import { afterSaves, queueSave } from './definition_order';
import { invoke } from './invoke';

type FolderPath = string | null;

export class CommandError extends Error {
	constructor(
		readonly command: string,
		text: string
	) {
		super(text);
		this.name = 'CommandError';
	}
}

// The text to show for a rejection: a command's own text, or what else was thrown.
export function errorText(reason: unknown): string {
	return reason instanceof Error ? reason.message : String(reason);
}

async function call<T>(command: string, args: Record<string, unknown>): Promise<T> {
	try {
		return await invoke<T>(command, args);
	} catch (reason) {
		throw new CommandError(command, errorText(reason));
	}
}

const readingDefinition = <T>(command: string, args: Record<string, unknown>) =>
	afterSaves(() => call<T>(command, args));

export const scanCodebase = (path: FolderPath) => call<ScanResult>('scan_codebase', { path });

export const getWorkspaceGraphData = (path: FolderPath) =>
	readingDefinition<CytoscapeData>('get_workspace_graph_data', { path });

export const getLayerGraphData = (path: FolderPath) =>
	readingDefinition<CytoscapeData>('get_layer_graph_data', { path });

export const handleWorkspaceMetricRequest = (path: FolderPath) =>
	readingDefinition<WorkspaceMetrics>('handle_workspace_metric_request', { path });

export const handleMetricRequest = (packageName: string, path: FolderPath) =>
	readingDefinition<PackageMetrics>('handle_metric_request', { packageName, path });

export const handleGraphRequest = (packageName: string, path: FolderPath) =>
	call<PackageGraphData>('handle_graph_request', { packageName, path });

export const handleSingleCrateMetricRequest = (path: FolderPath) =>
	call<PackageMetrics>('handle_single_crate_metric_request', { path });

export const handleSingleCrateGraphRequest = (path: FolderPath) =>
	call<PackageGraphData>('handle_single_crate_graph_request', { path });

export const getPackageName = (path: FolderPath) => call<string>('get_package_name', { path });

export const getArchitectureConfig = (path: FolderPath) =>
	readingDefinition<ArchitectureConfig>('get_architecture_config', { path });

export const saveArchitectureConfig = (payload: ArchitectureConfig, path: FolderPath) =>
	queueSave(() => call<null>('save_architecture_config', { payload, path }));

export const validationHandler = (path: FolderPath) =>
	readingDefinition<RuleViolation[]>('validation_handler', { path });
